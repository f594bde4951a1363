#pragma once

#include <QUrl>

namespace tavoru {

// Tokens travel to this address, so it must be https; plain http is allowed only on a loopback
// address (the local backend), where nothing crosses the network.
bool isAllowedBackendUrl(const QUrl& url);

} // namespace tavoru

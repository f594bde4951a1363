#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tavoru {

// The support chat link for that telephone number (its digits only) with the greeting already typed;
// none when the number has no digits.
std::optional<QUrl> supportChatUrl(const QString& telephone);

} // namespace tavoru

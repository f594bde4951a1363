#pragma once

#include <QString>

#include <functional>

namespace tavoru {

// Lower layers report conditions worth a line in the log file (for example a stored document that
// could not be read) without depending on the logging service. The service installs itself as the
// sink when it starts; until then warnings go to the console.
using WarningSink = std::function<void(const QString&)>;

void reportWarning(const QString& message);
void setWarningSink(WarningSink sink);

} // namespace tavoru

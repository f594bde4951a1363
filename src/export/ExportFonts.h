#pragma once

#include <QFont>

namespace tavoru {

// The bundled Liberation Sans at `pointSize`, so a PDF looks the same on every machine. Needs a
// QGuiApplication; throws std::runtime_error when the bundled files cannot be registered.
QFont exportFont(qreal pointSize, bool bold = false);

} // namespace tavoru

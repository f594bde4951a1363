#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tavoru {

// Material Design icons drawn from the bundled icon font by ligature name ("school", "person",
// "logout"…), so every screen uses one consistent icon set in any colour and size.
QPixmap materialPixmap(const QString& name, const QColor& color, int size = 24);
QIcon materialIcon(const QString& name, const QColor& color, int size = 24);

} // namespace tavoru

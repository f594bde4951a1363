#pragma once

#include "GradeBands.h"

#include <QColor>
#include <QString>

class QFrame;
class QHBoxLayout;
class QWidget;

namespace tavoru {

class AppScope;

// Pieces shared by the screens that list the formative fields' traits and evidences, so a field
// looks the same on the group screen and on the trimester page.

// A CSS rgba() colour: `color` with `alpha` (0–255).
QString cssRgba(const QColor& color, int alpha);
// A soft chip in `color`: tinted background, coloured bold text.
QString chipStyle(const QColor& color, const QString& selector = QStringLiteral("QLabel"));

// The colour of a grade band: green, orange, red, grey without a value.
QColor colorForBand(GradeBand band);

// The header band of a field's card: the field's icon and name in its colour. The returned row
// lets the caller add its own widgets at the right.
struct CampoHeader {
    QFrame* frame;
    QHBoxLayout* row;
};
CampoHeader makeCampoHeader(const QString& campo, QWidget* parent);

// Reloads the grades of every evidence the evidence holder lists; nothing when it lists none. A
// failure is reported in a red message; false then.
bool recargarCalificaciones(AppScope& scope);

} // namespace tavoru

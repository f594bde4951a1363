#pragma once

#include "GradeBands.h"

#include <QColor>
#include <QString>

#include <functional>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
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

// A field's card (object name "campoCard", property "campo"): a header band with the field's icon
// and name in its colour, then the card's rows. `headerRow` takes the caller's widgets at the
// header's right; `column` takes the rows.
struct CampoCard {
    QFrame* card;
    QFrame* header;
    QHBoxLayout* headerRow;
    QVBoxLayout* column;
};
CampoCard makeCampoCard(const QString& campo);
// A header action filled with the field's colour ("Nueva Actividad", "Agregar Rasgo").
QPushButton* makeCampoAction(const CampoCard& card, const QString& campo, const QString& text,
                             const QString& objectName);
// Adds a row to the card, under an inset rule unless it is the first row.
void addCampoRow(const CampoCard& card, QWidget* row, bool first);

// A column with one section per formative field, in the fixed order of the fields.
QWidget* makeCamposColumn(const QString& objectName,
                          const std::function<QWidget*(const QString& campo)>& section);

// Reloads the grades of every evidence the evidence holder lists; nothing when it lists none. A
// failure is reported in a red message; false then.
bool recargarCalificaciones(AppScope& scope);

} // namespace tavoru

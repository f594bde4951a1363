#pragma once

#include "EstadoAsistencia.h"

#include <QColor>
#include <QString>

namespace tavoru {

// How an attendance state is shown on the attendance screens: its letter, its label and its colour
// on each of them. The monthly grid draws "retardo" in amber; the roll call dialog of the dashboard
// in a deeper orange, and its legend band in the lighter shades of all four.
struct AttendanceStateStyle {
    QString letter;
    QString label;
    QColor gridColor;         // the monthly grid's cells and legend
    QColor dialogColor;       // the roll call dialog's state boxes
    QColor dialogLegendColor; // the roll call dialog's legend band
};

AttendanceStateStyle attendanceStateStyle(EstadoAsistencia estado);

} // namespace tavoru

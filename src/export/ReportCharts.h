#pragma once

#include "StudentRecord.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>

#include <array>

class QPainter;

namespace tavoru {

// How a chart is drawn: its label font (sizes in the painter's units) and its greys. The student's
// record passes the screen's font; the parents' report the bundled one, in points.
struct ChartStyle {
    QFont font;
    QColor texto{0x42, 0x42, 0x42};
    QColor rejilla{0xE0, 0xE0, 0xE0};
    QColor sinDatos{0x9E, 0x9E, 0x9E};
    QColor barra{0x19, 0x76, 0xD2}; // the bars of the attendance chart
};

// The five field averages of one trimester on a 0–10 scale: one bar per field in the field's colour,
// its average above and its short name below. A field without average keeps its place, with an
// outlined slot and "Sin datos", so five fields always read in the same order. Painted as vectors, so
// a PDF page keeps them sharp in print.
void paintFieldAverageChart(QPainter& painter, const QRectF& box,
                            const std::array<StudentFieldAverage, 5>& campos, const ChartStyle& style);

// The school year's attendance month by month: one bar per month on a 0–100 % scale, the percentage
// above and the month's abbreviation below; a month without marks has no bar and reads "—".
void paintMonthlyAttendanceChart(QPainter& painter, const QRectF& box, const QList<MonthAttendance>& meses,
                                 const ChartStyle& style);

} // namespace tavoru

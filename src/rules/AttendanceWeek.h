#pragma once

#include "AttendanceMarks.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavoru {

// Monday of the week (Monday to Sunday) that holds `date`.
QDate mondayOf(const QDate& date);
// Monday to Friday of the week that holds `base`.
QList<QDate> schoolWeekOf(const QDate& base);
// "Mar 2026": month abbreviation and year of the Monday of the week that holds `base`.
QString weekLabel(const QDate& base);
// "Asistencia Hoy" for today, otherwise "Asistencia 5/3" (day/month, no leading zeros).
QString daySummaryTitle(const QDate& selected, const QDate& today);

// How one day went for a group: every student counts once, by their mark of that very date.
struct DaySummary {
    int asistentes = 0; // presente or justificado
    int ausentes = 0;
    int retardos = 0;
    int sinRegistro = 0;

    int recorded() const { return asistentes + ausentes + retardos; }
    bool operator==(const DaySummary&) const = default;
};

DaySummary daySummary(const QStringList& alumnoIds, const MapaAsistencias& stored, const QDate& fecha);

// attending / recorded × 100 rounded to a whole number, halves away from zero; nothing when nobody
// was recorded.
std::optional<int> attendancePercent(int attending, int recorded);
std::optional<int> attendancePercent(const DaySummary& summary);

// Colour band of a day's percentage: ≥ 90 good (green), ≥ 70 fair (orange), otherwise poor (red).
enum class PercentBand { Good, Fair, Poor };
PercentBand percentBand(int percent);
// The band's colour as 0xRRGGBB: #388E3C, #F57C00, #D32F2F.
unsigned percentBandRgb(PercentBand band);

} // namespace tavoru

#include "AttendanceWeek.h"

#include "SpanishDates.h"

namespace tavoru {

QDate mondayOf(const QDate& date) {
    return date.addDays(1 - date.dayOfWeek());
}

QList<QDate> schoolWeekOf(const QDate& base) {
    const QDate monday = mondayOf(base);
    QList<QDate> days;
    for (int i = 0; i < 5; ++i)
        days.append(monday.addDays(i));
    return days;
}

QString weekLabel(const QDate& base) {
    const QDate monday = mondayOf(base);
    return abreviaturaMes(monday.month()) + QLatin1Char(' ') + QString::number(monday.year());
}

QString daySummaryTitle(const QDate& selected, const QDate& today) {
    if (selected == today)
        return QStringLiteral("Asistencia Hoy");
    return QStringLiteral("Asistencia %1/%2").arg(selected.day()).arg(selected.month());
}

DaySummary daySummary(const QStringList& alumnoIds, const MapaAsistencias& stored, const QDate& fecha) {
    DaySummary summary;
    for (const QString& alumnoId : alumnoIds) {
        const Asistencia* mark = markOn(stored, alumnoId, fecha);
        if (!mark) {
            ++summary.sinRegistro;
            continue;
        }
        switch (mark->estado()) {
        case EstadoAsistencia::presente:
        case EstadoAsistencia::justificado:
            ++summary.asistentes;
            break;
        case EstadoAsistencia::falta:
            ++summary.ausentes;
            break;
        case EstadoAsistencia::retardo:
            ++summary.retardos;
            break;
        }
    }
    return summary;
}

std::optional<int> attendancePercent(int attending, int recorded) {
    if (recorded <= 0)
        return std::nullopt;
    // Whole numbers only: p·100/n + ½, truncated, is the half-away-from-zero rounding exactly.
    return (200 * attending + recorded) / (2 * recorded);
}

std::optional<int> attendancePercent(const DaySummary& summary) {
    return attendancePercent(summary.asistentes, summary.recorded());
}

PercentBand percentBand(int percent) {
    if (percent >= 90)
        return PercentBand::Good;
    if (percent >= 70)
        return PercentBand::Fair;
    return PercentBand::Poor;
}

unsigned percentBandRgb(PercentBand band) {
    switch (band) {
    case PercentBand::Good:
        return 0x388E3C;
    case PercentBand::Fair:
        return 0xF57C00;
    case PercentBand::Poor:
        break;
    }
    return 0xD32F2F;
}

} // namespace tavoru

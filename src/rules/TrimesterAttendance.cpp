#include "TrimesterAttendance.h"

#include "GradeBands.h"

namespace tavoru {

std::optional<double> porcentajeAsistencia(const QList<Asistencia>& registros) {
    if (registros.isEmpty())
        return std::nullopt;
    qsizetype faltas = 0;
    for (const Asistencia& registro : registros) {
        if (registro.estado() == EstadoAsistencia::falta)
            ++faltas;
    }
    const double total = double(registros.size());
    return (total - double(faltas)) / total * 100.0;
}

AttendanceCardTexts attendanceCardTexts(bool cargando, std::optional<double> porcentaje, int trimestre) {
    if (cargando)
        return {QStringLiteral("..."), QStringLiteral("Calculando...")};
    if (!porcentaje)
        return {QStringLiteral("Sin datos"), QStringLiteral("Sin registros")};
    return {QStringLiteral("Trimestre %1").arg(trimestre),
            unDecimal(*porcentaje) + QStringLiteral("% Promedio")};
}

QString attendanceStatText(std::optional<double> porcentaje) {
    return porcentaje ? unDecimal(*porcentaje) + QStringLiteral("%") : QStringLiteral("Sin datos");
}

} // namespace tavoru

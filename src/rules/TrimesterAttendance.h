#pragma once

#include "Asistencia.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavoru {

// Share of the trimester's attendance records that are not absences (falta), in percent: late and
// excused marks count as attended. None without records.
std::optional<double> porcentajeAsistencia(const QList<Asistencia>& registros);

// The attendance summary card: its badge and its large value.
struct AttendanceCardTexts {
    QString badge;
    QString valor;

    bool operator==(const AttendanceCardTexts&) const = default;
};
AttendanceCardTexts attendanceCardTexts(bool cargando, std::optional<double> porcentaje, int trimestre);

// The statistics tab's attendance value: "92.5%", or "Sin datos" without records.
QString attendanceStatText(std::optional<double> porcentaje);

} // namespace tavoru

#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace tavoru {

// State of one student on one day. The order is the cycling order of the attendance screens.
enum class EstadoAsistencia { presente, falta, retardo, justificado };

inline constexpr std::array<EstadoAsistencia, 4> kEstadosAsistencia = {
    EstadoAsistencia::presente, EstadoAsistencia::falta, EstadoAsistencia::retardo,
    EstadoAsistencia::justificado};

// The JSON text: "presente", "falta", "retardo", "justificado".
QString name(EstadoAsistencia estado);
// Exactly one of the four names, or nothing.
std::optional<EstadoAsistencia> estadoAsistenciaFromName(QStringView text);
// "P", "F", "R", "J".
QString letter(EstadoAsistencia estado);
// presente → falta → retardo → justificado → presente.
EstadoAsistencia next(EstadoAsistencia estado);

} // namespace tavoru

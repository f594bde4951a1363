#include "EstadoAsistencia.h"

namespace tavoru {

QString name(EstadoAsistencia estado) {
    switch (estado) {
    case EstadoAsistencia::presente:
        return QStringLiteral("presente");
    case EstadoAsistencia::falta:
        return QStringLiteral("falta");
    case EstadoAsistencia::retardo:
        return QStringLiteral("retardo");
    case EstadoAsistencia::justificado:
        return QStringLiteral("justificado");
    }
    return QStringLiteral("presente");
}

std::optional<EstadoAsistencia> estadoAsistenciaFromName(QStringView text) {
    for (EstadoAsistencia estado : kEstadosAsistencia) {
        if (text == name(estado))
            return estado;
    }
    return std::nullopt;
}

QString letter(EstadoAsistencia estado) {
    switch (estado) {
    case EstadoAsistencia::presente:
        return QStringLiteral("P");
    case EstadoAsistencia::falta:
        return QStringLiteral("F");
    case EstadoAsistencia::retardo:
        return QStringLiteral("R");
    case EstadoAsistencia::justificado:
        return QStringLiteral("J");
    }
    return QStringLiteral("P");
}

EstadoAsistencia next(EstadoAsistencia estado) {
    switch (estado) {
    case EstadoAsistencia::presente:
        return EstadoAsistencia::falta;
    case EstadoAsistencia::falta:
        return EstadoAsistencia::retardo;
    case EstadoAsistencia::retardo:
        return EstadoAsistencia::justificado;
    case EstadoAsistencia::justificado:
        return EstadoAsistencia::presente;
    }
    return EstadoAsistencia::presente;
}

} // namespace tavoru

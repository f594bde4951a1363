#include "AttendanceMarks.h"

namespace tavoru {

const Asistencia* markOn(const MapaAsistencias& stored, const QString& alumnoId, const QDate& fecha) {
    const auto student = stored.constFind(alumnoId);
    if (student == stored.constEnd())
        return nullptr;
    const auto mark = student->constFind(fecha.day());
    if (mark == student->constEnd() || mark->fecha() != fecha)
        return nullptr;
    return &*mark;
}

QList<Asistencia> marksToSave(const QString& grupoId, const QList<MarkChange>& changes,
                              const MapaAsistencias& stored, const std::function<QString()>& newId) {
    QList<Asistencia> marks;
    marks.reserve(changes.size());
    for (const MarkChange& change : changes) {
        const Asistencia* existing = markOn(stored, change.alumnoId, change.fecha);
        marks.append(Asistencia(existing ? existing->id() : newId(), grupoId, change.alumnoId, change.fecha,
                                change.estado));
    }
    return marks;
}

std::optional<EstadoAsistencia> estadoForKey(const QString& text) {
    for (const EstadoAsistencia estado : kEstadosAsistencia) {
        if (text.compare(letter(estado), Qt::CaseInsensitive) == 0)
            return estado;
    }
    return std::nullopt;
}

QString estadoLabel(EstadoAsistencia estado) {
    switch (estado) {
    case EstadoAsistencia::presente:
        return QStringLiteral("Presente");
    case EstadoAsistencia::falta:
        return QStringLiteral("Falta");
    case EstadoAsistencia::retardo:
        return QStringLiteral("Retardo");
    case EstadoAsistencia::justificado:
        break;
    }
    return QStringLiteral("Justificado");
}

} // namespace tavoru

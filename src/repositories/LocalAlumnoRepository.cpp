#include "LocalAlumnoRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalAlumnoRepository::LocalAlumnoRepository(KeyValueStore& store)
    : m_records(store, QString(kKey), UnreadableDocument::ReadsAsEmpty) {}

QList<Alumno> LocalAlumnoRepository::getAlumnos(const QString& grupoId) const {
    return filtered<Alumno>(m_records.read(RecordQuery::ofGrupo(grupoId)),
                            [](const Alumno& a) { return !a.isDeleted(); });
}

void LocalAlumnoRepository::addAlumno(const Alumno& alumno) const {
    m_records.append({alumno});
}

void LocalAlumnoRepository::addAlumnos(const QList<Alumno>& added) const {
    m_records.append(added);
}

void LocalAlumnoRepository::updateAlumno(const Alumno& alumno) const {
    m_records.changeFirst(alumno.id(), [&](const Alumno&) { return alumno; });
}

void LocalAlumnoRepository::deleteAlumno(const QString& id) const {
    m_records.changeFirst(id, [](const Alumno& stored) { return stored.markedDeleted(); });
}

void LocalAlumnoRepository::deleteAlumnosPorGrupo(const QString& grupoId) const {
    QList<RecordRows<Alumno>::Found> deleted;
    for (const auto& found : m_records.find(RecordQuery::ofGrupo(grupoId))) {
        if (!found.record.isDeleted())
            deleted.append({found.position, found.record.markedDeleted()});
    }
    m_records.write(deleted);
}

} // namespace tavoru

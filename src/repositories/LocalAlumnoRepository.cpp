#include "LocalAlumnoRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalAlumnoRepository::LocalAlumnoRepository(KeyValueStore& store)
    : m_document(store, QString(kKey), UnreadableDocument::ReadsAsEmpty) {}

QList<Alumno> LocalAlumnoRepository::getAlumnos(const QString& grupoId) const {
    return filtered<Alumno>(m_document.read(),
                            [&](const Alumno& a) { return a.grupoId() == grupoId && !a.isDeleted(); });
}

void LocalAlumnoRepository::addAlumno(const Alumno& alumno) const {
    m_document.modify([&](QList<Alumno>& alumnos) {
        alumnos.append(alumno);
        return true;
    });
}

void LocalAlumnoRepository::addAlumnos(const QList<Alumno>& added) const {
    if (added.isEmpty())
        return;
    m_document.modify([&](QList<Alumno>& alumnos) {
        alumnos.append(added);
        return true;
    });
}

void LocalAlumnoRepository::updateAlumno(const Alumno& alumno) const {
    m_document.modify([&](QList<Alumno>& alumnos) { return replaceFirst(alumnos, alumno); });
}

void LocalAlumnoRepository::deleteAlumno(const QString& id) const {
    m_document.modify([&](QList<Alumno>& alumnos) { return markFirstDeleted(alumnos, id); });
}

void LocalAlumnoRepository::deleteAlumnosPorGrupo(const QString& grupoId) const {
    m_document.modify([&](QList<Alumno>& alumnos) {
        return markDeletedWhere(alumnos, [&](const Alumno& r) { return r.grupoId() == grupoId; });
    });
}

} // namespace tavoru

#pragma once

#include "Alumno.h"
#include "RecordKinds.h"
#include "RecordRows.h"

#include <functional>

namespace tavoru {

// Students, stored as recordkinds::alumnos(). A deleted student keeps only names, gender and group; an
// unusable document reads as empty.
class LocalAlumnoRepository {
public:
    explicit LocalAlumnoRepository(KeyValueStore& store);

    QList<Alumno> getAlumnos(const QString& grupoId) const;
    void addAlumno(const Alumno& alumno) const;
    // Adds the students `choose` picks, in one write (all are stored, or on failure none): `choose` is given
    // the students of `grupoId` as they are inside that write's transaction, so what it checks against them
    // (a student not yet in the group) still holds when they land, even with another program adding students
    // at once. Returns what `choose` picked; `choose` runs once and must not write.
    QList<Alumno> addAlumnosChecked(const QString& grupoId,
                                    const std::function<QList<Alumno>(const QList<Alumno>&)>& choose) const;
    void updateAlumno(const Alumno& alumno) const;
    void deleteAlumno(const QString& id) const;
    void deleteAlumnosPorGrupo(const QString& grupoId) const;

private:
    KeyValueStore* m_store;
    RecordRows<Alumno> m_records;
};

} // namespace tavoru

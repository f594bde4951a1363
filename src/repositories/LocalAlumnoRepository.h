#pragma once

#include "Alumno.h"
#include "RecordKinds.h"
#include "RecordRows.h"

namespace tavoru {

// Students, stored under "alumnos". A deleted student keeps only names, gender and group; an
// unusable document reads as empty.
class LocalAlumnoRepository {
public:
    // The store key of the document.
    static constexpr QLatin1String kKey = recordkeys::kAlumnos;

    explicit LocalAlumnoRepository(KeyValueStore& store);

    QList<Alumno> getAlumnos(const QString& grupoId) const;
    void addAlumno(const Alumno& alumno) const;
    // Adds all of them in one write: all are stored, or (on failure) none.
    void addAlumnos(const QList<Alumno>& alumnos) const;
    void updateAlumno(const Alumno& alumno) const;
    void deleteAlumno(const QString& id) const;
    void deleteAlumnosPorGrupo(const QString& grupoId) const;

private:
    RecordRows<Alumno> m_records;
};

} // namespace tavoru

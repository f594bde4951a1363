#pragma once

#include "Asistencia.h"
#include "RecordKinds.h"
#include "RecordRows.h"

#include <QDateTime>

namespace tavoru {

// Attendance marks, stored as recordkinds::asistencias(). Never deleted; an unusable document reads as empty.
class LocalAsistenciaRepository {
public:
    explicit LocalAsistenciaRepository(KeyValueStore& store);

    QList<Asistencia> getAsistenciasPorGrupoMes(const QString& grupoId, int year, int month) const;
    // Marks whose day lies from the calendar day of `start` to that of `end`, both included.
    QList<Asistencia> getAsistenciasPorGrupoRango(const QString& grupoId, const QDateTime& start,
                                                  const QDateTime& end) const;
    // Merges by id: a mark with a stored id replaces it in place, a new id is appended.
    void saveAsistencias(const QList<Asistencia>& marks) const;

private:
    RecordRows<Asistencia> m_records;
};

} // namespace tavoru

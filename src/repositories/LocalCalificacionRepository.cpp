/*
 * Looks grades up by the evidences they belong to and saves them one at a time through an upsert,
 * so callers need not know whether a grade is already stored.
 */
#include "LocalCalificacionRepository.h"

namespace tavoru {

LocalCalificacionRepository::LocalCalificacionRepository(KeyValueStore& store)
    : m_records(store, recordkinds::calificaciones().documentKey(), UnreadableDocument::Fails) {}

QList<Calificacion>
LocalCalificacionRepository::getCalificacionesPorEvidencias(const QStringList& evidenciaIds) const {
    return m_records.read(RecordQuery::ofEvidencias(evidenciaIds));
}

void LocalCalificacionRepository::saveCalificacion(const Calificacion& calificacion) const {
    m_records.upsert(calificacion);
}

} // namespace tavoru

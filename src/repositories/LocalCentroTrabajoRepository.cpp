/*
 * Keeps the list of schools, where a deleted school stays in the document and is hidden only by
 * the filter on reading. Edits and deletions both go through `changeFirst`, which looks the row up
 * by id and stores what the callback returns.
 */
#include "LocalCentroTrabajoRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalCentroTrabajoRepository::LocalCentroTrabajoRepository(KeyValueStore& store)
    : m_records(store, recordkinds::centros().documentKey(), UnreadableDocument::ReadsAsEmpty) {}

QList<CentroTrabajo> LocalCentroTrabajoRepository::getCentros() const {
    return filtered<CentroTrabajo>(m_records.read(), [](const CentroTrabajo& c) { return !c.isDeleted(); });
}

void LocalCentroTrabajoRepository::addCentro(const CentroTrabajo& centro) const {
    m_records.append({centro});
}

void LocalCentroTrabajoRepository::updateCentro(const CentroTrabajo& centro) const {
    m_records.changeFirst(centro.id(), [&](const CentroTrabajo&) { return centro; });
}

void LocalCentroTrabajoRepository::deleteCentro(const QString& id) const {
    // Marks the stored school, so the caller needs only its id.
    m_records.changeFirst(id, [](const CentroTrabajo& stored) { return stored.markedDeleted(); });
}

} // namespace tavoru

/*
 * Keeps each group's traits in a document of its own, so the group id selects the document and no
 * query by group is needed. A list replaces the whole document, while a single trait, deleted or
 * not, is upserted into it.
 */
#include "LocalRasgoEvaluacionRepository.h"

namespace tavoru {

RecordRows<RasgoEvaluacion> LocalRasgoEvaluacionRepository::documentOf(const QString& grupoId) const {
    return RecordRows<RasgoEvaluacion>(m_store, recordkinds::rasgos().documentKey(grupoId),
                                       UnreadableDocument::Fails);
}

QList<RasgoEvaluacion> LocalRasgoEvaluacionRepository::getRasgos(const QString& grupoId) const {
    return documentOf(grupoId).read();
}

void LocalRasgoEvaluacionRepository::saveRasgos(const QList<RasgoEvaluacion>& rasgos) const {
    if (rasgos.isEmpty())
        return;
    // Stored traits missing from `rasgos` are dropped here, not marked deleted.
    documentOf(rasgos.first().grupoId()).replaceAll(rasgos);
}

void LocalRasgoEvaluacionRepository::saveRasgo(const RasgoEvaluacion& rasgo) const {
    documentOf(rasgo.grupoId()).upsert(rasgo);
}

void LocalRasgoEvaluacionRepository::deleteRasgo(const RasgoEvaluacion& rasgo) const {
    saveRasgo(rasgo.markAsDeleted());
}

} // namespace tavoru

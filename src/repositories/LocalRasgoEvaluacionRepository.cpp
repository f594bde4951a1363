#include "LocalRasgoEvaluacionRepository.h"

namespace tavoru {

RecordRows<RasgoEvaluacion> LocalRasgoEvaluacionRepository::documentOf(const QString& grupoId) const {
    return RecordRows<RasgoEvaluacion>(m_store, keyFor(grupoId), UnreadableDocument::Fails);
}

QString LocalRasgoEvaluacionRepository::keyFor(const QString& grupoId) {
    return recordkeys::kRasgosPrefix + grupoId;
}

bool LocalRasgoEvaluacionRepository::isDocumentKey(const QString& key) {
    return key.startsWith(keyFor(QString())) && !isSetAsideKey(key);
}

QList<RasgoEvaluacion> LocalRasgoEvaluacionRepository::getRasgos(const QString& grupoId) const {
    return documentOf(grupoId).read();
}

void LocalRasgoEvaluacionRepository::saveRasgos(const QList<RasgoEvaluacion>& rasgos) const {
    if (rasgos.isEmpty())
        return;
    documentOf(rasgos.first().grupoId()).replaceAll(rasgos);
}

void LocalRasgoEvaluacionRepository::saveRasgo(const RasgoEvaluacion& rasgo) const {
    documentOf(rasgo.grupoId()).upsert(rasgo);
}

void LocalRasgoEvaluacionRepository::deleteRasgo(const RasgoEvaluacion& rasgo) const {
    saveRasgo(rasgo.markAsDeleted());
}

} // namespace tavoru

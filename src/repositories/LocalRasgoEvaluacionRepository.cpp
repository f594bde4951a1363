#include "LocalRasgoEvaluacionRepository.h"

#include "RecordListOps.h"

namespace tavoru {

RecordDocument<RasgoEvaluacion> LocalRasgoEvaluacionRepository::documentOf(const QString& grupoId) const {
    return RecordDocument<RasgoEvaluacion>(m_store, keyFor(grupoId), UnreadableDocument::Fails);
}

QString LocalRasgoEvaluacionRepository::keyFor(const QString& grupoId) {
    return QStringLiteral("rasgos_evaluacion_") + grupoId;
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
    const auto document = documentOf(rasgos.first().grupoId());
    // The list replaces the document without reading it; load() only tells whether the stored text
    // is unusable and has to be set aside first.
    document.save(rasgos, document.load());
}

void LocalRasgoEvaluacionRepository::saveRasgo(const RasgoEvaluacion& rasgo) const {
    QList<RasgoEvaluacion> rasgos = getRasgos(rasgo.grupoId());
    upsert(rasgos, rasgo);
    saveRasgos(rasgos);
}

void LocalRasgoEvaluacionRepository::deleteRasgo(const RasgoEvaluacion& rasgo) const {
    saveRasgo(rasgo.markAsDeleted());
}

} // namespace tavoru

#include "LocalEvidenciaRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalEvidenciaRepository::LocalEvidenciaRepository(KeyValueStore& store)
    : m_document(store, QString(kKey), UnreadableDocument::Fails) {}

QList<Evidencia> LocalEvidenciaRepository::getEvidenciasPorGrupoTrimestre(const QString& grupoId,
                                                                          int trimestre) const {
    return filtered<Evidencia>(m_document.read(), [&](const Evidencia& e) {
        return e.grupoId() == grupoId && e.trimestre() == trimestre && !e.isDeleted();
    });
}

void LocalEvidenciaRepository::saveEvidencia(const Evidencia& evidencia) const {
    m_document.modify([&](QList<Evidencia>& evidencias) {
        upsert(evidencias, evidencia);
        return true;
    });
}

void LocalEvidenciaRepository::deleteEvidencia(const Evidencia& evidencia) const {
    saveEvidencia(evidencia.markedDeleted());
}

} // namespace tavoru

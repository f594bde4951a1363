/*
 * Reads the live evidences of a group and trimester and saves them by upsert. A deletion is a save
 * too: the row stays, and the read filter hides it.
 */
#include "LocalEvidenciaRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalEvidenciaRepository::LocalEvidenciaRepository(KeyValueStore& store)
    : m_records(store, recordkinds::evidencias().documentKey(), UnreadableDocument::Fails) {}

QList<Evidencia> LocalEvidenciaRepository::getEvidenciasPorGrupoTrimestre(const QString& grupoId,
                                                                          int trimestre) const {
    // The query narrows by group only; trimester and deletion are checked on the parsed records.
    return filtered<Evidencia>(m_records.read(RecordQuery::ofGrupo(grupoId)), [&](const Evidencia& e) {
        return e.trimestre() == trimestre && !e.isDeleted();
    });
}

void LocalEvidenciaRepository::saveEvidencia(const Evidencia& evidencia) const {
    m_records.upsert(evidencia);
}

void LocalEvidenciaRepository::deleteEvidencia(const Evidencia& evidencia) const {
    saveEvidencia(evidencia.markedDeleted());
}

} // namespace tavoru

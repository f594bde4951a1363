#include "EvidenciaProvider.h"

#include "RecordListOps.h"
#include "Uuid.h"

namespace tavoru {

EvidenciaProvider::EvidenciaProvider(KeyValueStore& store, QObject* parent)
    : RecordProvider(parent)
    , m_repository(std::make_unique<LocalEvidenciaRepository>(store)) {}

void EvidenciaProvider::loadEvidencias(const QString& grupoId, int trimestre) {
    loading([&] { m_evidencias = m_repository->getEvidenciasPorGrupoTrimestre(grupoId, trimestre); });
}

Evidencia EvidenciaProvider::addEvidencia(const QString& grupoId, int trimestre, const QString& nombre,
                                          const QString& rasgoId, const QDateTime& fechaCreacion) {
    const Evidencia evidencia(newUuid(), rasgoId, grupoId, trimestre, nombre, std::nullopt, fechaCreacion,
                              false);
    m_repository->saveEvidencia(evidencia);
    m_evidencias.append(evidencia);
    notify();
    return evidencia;
}

void EvidenciaProvider::updateEvidencia(const Evidencia& evidencia) {
    m_repository->saveEvidencia(evidencia);
    if (replaceFirst(m_evidencias, evidencia))
        notify();
}

void EvidenciaProvider::deleteEvidencia(const Evidencia& evidencia) {
    m_repository->deleteEvidencia(evidencia);
    // A copy: `evidencia` may be one of the held entries, which the removal moves.
    const QString id = evidencia.id();
    m_evidencias.removeIf([&](const Evidencia& e) { return e.id() == id; });
    notify();
}

} // namespace tavoru

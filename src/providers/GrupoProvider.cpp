#include "GrupoProvider.h"

namespace tavoru {

GrupoProvider::GrupoProvider(KeyValueStore& store, QObject* parent)
    : RecordProvider(parent)
    , m_repository(std::make_unique<LocalGrupoRepository>(store)) {}

void GrupoProvider::loadGrupos(const QString& centroTrabajoId) {
    loading([&] { m_grupos = m_repository->getGrupos(centroTrabajoId); });
}

QList<Grupo> GrupoProvider::loadAllGrupos() {
    loading([&] { m_grupos = m_repository->getAllGruposActive(); });
    return m_grupos;
}

void GrupoProvider::addGrupo(const Grupo& grupo) {
    m_repository->addGrupo(grupo);
    loadGrupos(grupo.centroTrabajoId());
}

void GrupoProvider::updateGrupo(const Grupo& grupo) {
    m_repository->updateGrupo(grupo);
    loadGrupos(grupo.centroTrabajoId());
}

void GrupoProvider::deleteGrupo(const Grupo& grupo) {
    m_repository->deleteGrupo(grupo.id());
    loadGrupos(grupo.centroTrabajoId());
}

void GrupoProvider::deleteGruposPorEscuela(const QString& centroTrabajoId) {
    m_repository->deleteGruposPorEscuela(centroTrabajoId);
    if (!m_grupos.isEmpty() && m_grupos.first().centroTrabajoId() == centroTrabajoId) {
        m_grupos.clear();
        notify();
    }
}

} // namespace tavoru

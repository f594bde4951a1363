#include "LocalGrupoRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalGrupoRepository::LocalGrupoRepository(KeyValueStore& store)
    : m_document(store, QString(kKey), UnreadableDocument::ReadsAsEmpty) {}

QList<Grupo> LocalGrupoRepository::getGrupos(const QString& centroTrabajoId) const {
    return filtered<Grupo>(m_document.read(), [&](const Grupo& g) {
        return g.centroTrabajoId() == centroTrabajoId && !g.isDeleted();
    });
}

QList<Grupo> LocalGrupoRepository::getAllGruposActive() const {
    return filtered<Grupo>(m_document.read(), [](const Grupo& g) { return !g.isDeleted(); });
}

void LocalGrupoRepository::addGrupo(const Grupo& grupo) const {
    m_document.modify([&](QList<Grupo>& grupos) {
        grupos.append(grupo);
        return true;
    });
}

void LocalGrupoRepository::updateGrupo(const Grupo& grupo) const {
    m_document.modify([&](QList<Grupo>& grupos) { return replaceFirst(grupos, grupo); });
}

void LocalGrupoRepository::deleteGrupo(const QString& id) const {
    m_document.modify([&](QList<Grupo>& grupos) { return markFirstDeleted(grupos, id); });
}

void LocalGrupoRepository::deleteGruposPorEscuela(const QString& centroTrabajoId) const {
    m_document.modify([&](QList<Grupo>& grupos) {
        return markDeletedWhere(grupos,
                                [&](const Grupo& r) { return r.centroTrabajoId() == centroTrabajoId; });
    });
}

} // namespace tavoru

/*
 * Keeps the groups of every school in one document, so a school's groups are picked out after
 * reading all of them. Deleted groups stay stored and are filtered from both lists. Deleting one
 * group marks the first row with its id, while deleting a school's groups collects all the changed
 * rows and writes them together.
 */
#include "LocalGrupoRepository.h"

#include "RecordListOps.h"

namespace tavoru {

LocalGrupoRepository::LocalGrupoRepository(KeyValueStore& store)
    : m_records(store, recordkinds::grupos().documentKey(), UnreadableDocument::ReadsAsEmpty) {}

QList<Grupo> LocalGrupoRepository::getGrupos(const QString& centroTrabajoId) const {
    return filtered<Grupo>(m_records.read(), [&](const Grupo& g) {
        return g.centroTrabajoId() == centroTrabajoId && !g.isDeleted();
    });
}

QList<Grupo> LocalGrupoRepository::getAllGruposActive() const {
    return filtered<Grupo>(m_records.read(), [](const Grupo& g) { return !g.isDeleted(); });
}

void LocalGrupoRepository::addGrupo(const Grupo& grupo) const {
    m_records.append({grupo});
}

void LocalGrupoRepository::updateGrupo(const Grupo& grupo) const {
    m_records.changeFirst(grupo.id(), [&](const Grupo&) { return grupo; });
}

void LocalGrupoRepository::deleteGrupo(const QString& id) const {
    m_records.changeFirst(id, [](const Grupo& stored) { return stored.markedDeleted(); });
}

void LocalGrupoRepository::deleteGruposPorEscuela(const QString& centroTrabajoId) const {
    QList<RecordRows<Grupo>::Found> deleted;
    for (const auto& found : m_records.find()) {
        // Groups already deleted are skipped, so their rows are not written again.
        if (!found.record.isDeleted() && found.record.centroTrabajoId() == centroTrabajoId)
            deleted.append({found.position, found.record.markedDeleted()});
    }
    // One write for all the rows, rather than one for each group as repeated calls to
    // `deleteGrupo` would make.
    m_records.write(deleted);
}

} // namespace tavoru

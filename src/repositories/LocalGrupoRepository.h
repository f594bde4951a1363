#pragma once

#include "Grupo.h"
#include "RecordKinds.h"
#include "RecordRows.h"

namespace tavoru {

// Groups, stored as recordkinds::grupos(). Deletion is soft; an unusable document reads as empty.
class LocalGrupoRepository {
public:
    explicit LocalGrupoRepository(KeyValueStore& store);

    QList<Grupo> getGrupos(const QString& centroTrabajoId) const;
    QList<Grupo> getAllGruposActive() const;
    void addGrupo(const Grupo& grupo) const;
    void updateGrupo(const Grupo& grupo) const;
    void deleteGrupo(const QString& id) const;
    void deleteGruposPorEscuela(const QString& centroTrabajoId) const;

private:
    RecordRows<Grupo> m_records;
};

} // namespace tavoru

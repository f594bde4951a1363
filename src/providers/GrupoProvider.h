#pragma once

#include "LocalGrupoRepository.h"
#include "RecordProvider.h"

#include <memory>

namespace tavoru {

// The groups last loaded: those of one school, or all of them.
class GrupoProvider : public RecordProvider {
    Q_OBJECT
public:
    explicit GrupoProvider(KeyValueStore& store, QObject* parent = nullptr);

    const QList<Grupo>& grupos() const { return m_grupos; }

    void loadGrupos(const QString& centroTrabajoId);
    QList<Grupo> loadAllGrupos();
    void addGrupo(const Grupo& grupo);
    void updateGrupo(const Grupo& grupo);
    void deleteGrupo(const Grupo& grupo);
    // Empties the held list (and notifies) only when it holds that school's groups.
    void deleteGruposPorEscuela(const QString& centroTrabajoId);

private:
    std::unique_ptr<LocalGrupoRepository> m_repository;
    QList<Grupo> m_grupos;
};

} // namespace tavoru

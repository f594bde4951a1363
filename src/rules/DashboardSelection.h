#pragma once

#include "CentroTrabajo.h"
#include "Grupo.h"

#include <QList>

#include <optional>

namespace tavoru {

// The school and group the dashboard shows.
struct DashboardSelection {
    std::optional<CentroTrabajo> escuela;
    std::optional<Grupo> grupo;
};

// What the selector row shows for the school's groups.
enum class GrupoSelector {
    Nothing,    // no group, single school; or one group with nothing selected
    FixedLabel, // exactly one group, selected
    SinGrupos,  // no group while there are several schools
    Dropdown,   // two or more groups
};

struct DashboardSelectors {
    bool escuelaChip = false;
    GrupoSelector grupo = GrupoSelector::Nothing;
};

// The groups of `grupos` that belong to that school, in list order.
QList<Grupo> gruposDeEscuela(const QList<Grupo>& grupos, const QString& centroTrabajoId);

// Re-derives the selection from the lists as they are now: the current school and group when the
// lists still hold them (their current copies, so edits show), otherwise the first active school
// and its first group. `escuelas` are the active schools, `grupos` all active groups.
DashboardSelection syncSelections(const QList<Grupo>& grupos, const QList<CentroTrabajo>& escuelas,
                                  const DashboardSelection& current);

// The teacher picked a school: its first group, also when it was already the selected school.
DashboardSelection pickEscuela(const QList<Grupo>& grupos, const CentroTrabajo& escuela);

// Which selectors the row shows for the active schools and the selection.
DashboardSelectors selectorsFor(const QList<Grupo>& grupos, const QList<CentroTrabajo>& escuelas,
                                const DashboardSelection& selection);

} // namespace tavoru

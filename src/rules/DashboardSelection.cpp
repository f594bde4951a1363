#include "DashboardSelection.h"

namespace tavoru {

namespace {

// The list's copy of `record`, when the list holds a record with its id.
template <typename Record>
std::optional<Record> currentCopy(const QList<Record>& list, const std::optional<Record>& record) {
    if (record) {
        for (const Record& item : list) {
            if (item.id() == record->id())
                return item;
        }
    }
    return std::nullopt;
}

template <typename Record> std::optional<Record> firstOf(const QList<Record>& list) {
    return list.isEmpty() ? std::nullopt : std::optional<Record>(list.first());
}

} // namespace

QList<Grupo> gruposDeEscuela(const QList<Grupo>& grupos, const QString& centroTrabajoId) {
    QList<Grupo> result;
    for (const Grupo& grupo : grupos) {
        if (grupo.centroTrabajoId() == centroTrabajoId)
            result.append(grupo);
    }
    return result;
}

DashboardSelection syncSelections(const QList<Grupo>& grupos, const QList<CentroTrabajo>& escuelas,
                                  const DashboardSelection& current) {
    DashboardSelection next;
    next.escuela = currentCopy(escuelas, current.escuela);
    if (!next.escuela)
        next.escuela = firstOf(escuelas);
    const QList<Grupo> narrowed = next.escuela ? gruposDeEscuela(grupos, next.escuela->id()) : grupos;
    next.grupo = currentCopy(narrowed, current.grupo);
    if (!next.grupo)
        next.grupo = firstOf(narrowed);
    return next;
}

DashboardSelection pickEscuela(const QList<Grupo>& grupos, const CentroTrabajo& escuela) {
    return {escuela, firstOf(gruposDeEscuela(grupos, escuela.id()))};
}

DashboardSelectors selectorsFor(const QList<Grupo>& grupos, const QList<CentroTrabajo>& escuelas,
                                const DashboardSelection& selection) {
    DashboardSelectors selectors;
    if (grupos.isEmpty())
        return selectors;
    const bool severalEscuelas = escuelas.size() > 1;
    selectors.escuelaChip = severalEscuelas;
    const qsizetype count =
        (selection.escuela ? gruposDeEscuela(grupos, selection.escuela->id()) : grupos).size();
    if (count >= 2)
        selectors.grupo = GrupoSelector::Dropdown;
    else if (count == 1 && selection.grupo)
        selectors.grupo = GrupoSelector::FixedLabel;
    else if (count == 0 && severalEscuelas)
        selectors.grupo = GrupoSelector::SinGrupos;
    return selectors;
}

} // namespace tavoru

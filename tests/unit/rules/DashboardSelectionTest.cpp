#include "DashboardSelection.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

CentroTrabajo escuela(const QString& id) {
    return CentroTrabajo(id, QStringLiteral("Escuela ") + id, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt);
}
Grupo grupo(const QString& id, const QString& escuelaId) {
    return Grupo(id, escuelaId, QStringLiteral("1"), id, QStringLiteral("2025-2026"));
}

QString idOf(const auto& record) {
    return record ? record->id() : QStringLiteral("-");
}

// Two schools: X with groups x1, x2; Y with y1. A third school Z without groups.
const CentroTrabajo X = escuela(QStringLiteral("X"));
const CentroTrabajo Y = escuela(QStringLiteral("Y"));
const CentroTrabajo Z = escuela(QStringLiteral("Z"));
const Grupo x1 = grupo(QStringLiteral("x1"), QStringLiteral("X"));
const Grupo x2 = grupo(QStringLiteral("x2"), QStringLiteral("X"));
const Grupo y1 = grupo(QStringLiteral("y1"), QStringLiteral("Y"));

struct SyncCase {
    const char* name;
    QList<CentroTrabajo> escuelas;
    QList<Grupo> grupos;
    DashboardSelection current;
    QString escuela, grupo;
    bool escuelaChip;
    GrupoSelector selector;
};

TEST(DashboardSelection, FollowsTheListsAsTheyAreNow) {
    const std::vector<SyncCase> cases{
        {"nothing stored", {}, {}, {}, "-", "-", false, GrupoSelector::Nothing},
        {"first start: first school, its first group",
         {X, Y},
         {x1, x2, y1},
         {},
         "X",
         "x1",
         true,
         GrupoSelector::Dropdown},
        {"kept selection", {X, Y}, {x1, x2, y1}, {X, x2}, "X", "x2", true, GrupoSelector::Dropdown},
        {"one school: no school chip", {X}, {x1, x2}, {X, x2}, "X", "x2", false, GrupoSelector::Dropdown},
        {"one group: fixed label", {X, Y}, {x1, x2, y1}, {Y, y1}, "Y", "y1", true, GrupoSelector::FixedLabel},
        {"school without groups among several",
         {X, Z},
         {x1},
         {Z, std::nullopt},
         "Z",
         "-",
         true,
         GrupoSelector::SinGrupos},
        {"single school without groups",
         {Z},
         {x1},
         {Z, std::nullopt},
         "Z",
         "-",
         false,
         GrupoSelector::Nothing},
        {"selected school deleted elsewhere",
         {Y},
         {y1},
         {X, x2},
         "Y",
         "y1",
         false,
         GrupoSelector::FixedLabel},
        {"selected group deleted elsewhere",
         {X, Y},
         {x1, y1},
         {X, x2},
         "X",
         "x1",
         true,
         GrupoSelector::FixedLabel},
        {"group moved lists: never another school's group",
         {X, Y},
         {y1},
         {X, x2},
         "X",
         "-",
         true,
         GrupoSelector::SinGrupos},
    };
    for (const SyncCase& c : cases) {
        const DashboardSelection next = syncSelections(c.grupos, c.escuelas, c.current);
        EXPECT_EQ(idOf(next.escuela), c.escuela) << c.name;
        EXPECT_EQ(idOf(next.grupo), c.grupo) << c.name;
        const DashboardSelectors selectors = selectorsFor(c.grupos, c.escuelas, next);
        EXPECT_EQ(selectors.escuelaChip, c.escuelaChip) << c.name;
        EXPECT_EQ(selectors.grupo, c.selector) << c.name;
    }
}

TEST(DashboardSelection, AnEditedRecordIsShownWithItsNewValues) {
    const CentroTrabajo renamed(QStringLiteral("X"), QStringLiteral("Nuevo nombre"), std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt);
    const DashboardSelection next = syncSelections({x1}, {renamed}, {X, x1});
    ASSERT_TRUE(next.escuela);
    EXPECT_EQ(next.escuela->nombre(), QStringLiteral("Nuevo nombre"));
}

TEST(DashboardSelection, PickingASchoolTakesItsFirstGroupAlsoWhenAlreadySelected) {
    const QList<Grupo> grupos{x1, x2, y1};
    EXPECT_EQ(idOf(pickEscuela(grupos, Y).grupo), QStringLiteral("y1"));
    EXPECT_EQ(idOf(pickEscuela(grupos, X).grupo), QStringLiteral("x1")) << "same school picked again";
    const DashboardSelection empty = pickEscuela(grupos, Z);
    EXPECT_EQ(idOf(empty.escuela), QStringLiteral("Z"));
    EXPECT_FALSE(empty.grupo);
}

} // namespace
} // namespace tavoru

// The schools and groups holders.
#include "CentroTrabajoProvider.h"
#include "GrupoProvider.h"
#include "LocalGrupoRepository.h"
#include "ProviderTestSupport.h"

#include <QSignalSpy>

using namespace tavoru;
using namespace tavoru::test;

namespace {

CentroTrabajo centro(const char* id, const char* nombre) {
    return CentroTrabajo(QString::fromUtf8(id), QString::fromUtf8(nombre), std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, false);
}

// The letter defaults to A, so tests name just the id and school unless the letter matters; grade
// and school year are the same for every group built here.
Grupo grupo(const char* id, const char* centroId, const char* letra = "A") {
    return Grupo(QString::fromUtf8(id), QString::fromUtf8(centroId), QStringLiteral("Primer grado"),
                 QString::fromUtf8(letra), QStringLiteral("2025-2026"), false);
}

TEST(CentroTrabajoProviderTest, LoadsOnConstructionAndReloadsAfterEveryChange) {
    TempStore temp;
    // Seeded before the provider exists, because its constructor already loads. c1 is marked
    // deleted and stays out of the held list; c2 has no isDeleted field at all and counts as
    // present.
    storeText(
        QStringLiteral("centros_trabajo"),
        R"([{"id":"c1","nombre":"Benito Juárez","isDeleted":true},{"id":"c2","nombre":"Emiliano Zapata"}])");
    CentroTrabajoProvider provider(temp.store());
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(idsOf(provider.centros()), QStringList{"c2"});

    // Connected after construction, so the log records just the add: one notification while the
    // reload is busy, one when it has ended.
    BusyLog log(provider);
    provider.addCentro(centro("c3", "Telesecundaria 12"));
    EXPECT_EQ(idsOf(provider.centros()), (QStringList{"c2", "c3"}));
    EXPECT_EQ(log.seen(), (QList<bool>{true, false}));

    provider.updateCentro(centro("c3", "Telesecundaria 14"));
    EXPECT_EQ(provider.centros().at(1).nombre(), QStringLiteral("Telesecundaria 14"));

    provider.deleteCentro(QStringLiteral("c2"));
    EXPECT_EQ(idsOf(provider.centros()), QStringList{"c3"});
}

TEST(GrupoProviderTest, LoadsOneSchoolOrAllAndReloadsTheChangedGroupsSchool) {
    TempStore temp;
    LocalGrupoRepository repository(temp.store());
    repository.addGrupo(grupo("g1", "c1"));
    repository.addGrupo(grupo("g2", "c2"));
    repository.addGrupo(grupo("g3", "c1", "B"));

    GrupoProvider provider(temp.store());
    provider.loadGrupos(QStringLiteral("c1"));
    EXPECT_EQ(idsOf(provider.grupos()), (QStringList{"g1", "g3"}));

    // The full list is both returned and held, replacing the c1 list loaded before.
    const QList<Grupo> all = provider.loadAllGrupos();
    EXPECT_EQ(idsOf(all), (QStringList{"g1", "g2", "g3"}));
    EXPECT_EQ(idsOf(provider.grupos()), idsOf(all));

    // A group added to c2 while all groups are held: the held list becomes c2's.
    provider.addGrupo(grupo("g4", "c2", "C"));
    EXPECT_EQ(idsOf(provider.grupos()), (QStringList{"g2", "g4"}));

    // The held list is c2's at this point; updating a c1 group switches it to c1, so g3 comes back
    // too although it was not touched.
    provider.updateGrupo(grupo("g1", "c1", "D"));
    EXPECT_EQ(idsOf(provider.grupos()), (QStringList{"g1", "g3"}));
    EXPECT_EQ(provider.grupos().first().grupoLetra(), QStringLiteral("D"));

    // Built with the default letter A although g3 is stored with B: the id and school are enough
    // for the removal expected here.
    provider.deleteGrupo(grupo("g3", "c1"));
    EXPECT_EQ(idsOf(provider.grupos()), QStringList{"g1"});
}

TEST(GrupoProviderTest, DeleteGruposPorEscuelaEmptiesOnlyTheHeldSchool) {
    struct Case {
        const char* name;
        const char* loaded;
        const char* deleted;
        int notifications;
        QStringList heldAfter;
    };
    // c9 has no groups, so loading it leaves an empty held list; deleting c1 then changes the
    // store without a notification.
    const Case cases[] = {
        {"held school", "c1", "c1", 1, {}},
        {"other school", "c1", "c2", 0, {"g1"}},
        {"nothing held", "c9", "c1", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so groups deleted in one are present again in the next.
        TempStore temp;
        LocalGrupoRepository repository(temp.store());
        repository.addGrupo(grupo("g1", "c1"));
        repository.addGrupo(grupo("g2", "c2"));
        GrupoProvider provider(temp.store());
        provider.loadGrupos(QString::fromUtf8(c.loaded));
        // Attached after the load, whose own notifications would otherwise be counted.
        QSignalSpy spy(&provider, &RecordProvider::changed);

        provider.deleteGruposPorEscuela(QString::fromUtf8(c.deleted));

        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_EQ(idsOf(provider.grupos()), c.heldAfter);
        // The stored groups go in all three cases, whether or not their school is the held one.
        EXPECT_TRUE(repository.getGrupos(QString::fromUtf8(c.deleted)).isEmpty());
    }
}

} // namespace

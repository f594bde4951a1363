// The traits holder: default traits of a new group, per-field sums, and changes kept in step with
// the store.
#include "RasgoEvaluacionProvider.h"
#include "FormativeFields.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "ProviderTestSupport.h"

#include <QSet>
#include <QSignalSpy>

#include <limits>

using namespace tavoru;
using namespace tavoru::test;

namespace {

const QString kGrupo = QStringLiteral("g1");

// Loading a group that has nothing stored creates its traits: five fields with two traits each, at
// 50 points apiece, so every field adds up to 100.
TEST(RasgoEvaluacionProviderTest, NewGroupGetsTheTenDefaultTraitsWrittenToTheStore) {
    TempStore temp;
    RasgoEvaluacionProvider provider(temp.store());
    BusyLog log(provider);
    provider.loadRasgos(kGrupo);

    EXPECT_EQ(log.seen(), (QList<bool>{true, false}));
    const QList<RasgoEvaluacion> rasgos = provider.rasgos();
    ASSERT_EQ(rasgos.size(), 10);
    // The order counts: the loop expects the traits grouped by field in this sequence.
    const QStringList campos = {QStringLiteral("Lenguajes"),
                                QStringLiteral("Saberes y Pensamiento Científico"),
                                QStringLiteral("Ética, Naturaleza y Sociedades"),
                                QStringLiteral("De lo Humano y lo Comunitario"), QStringLiteral("Inglés")};
    QSet<QString> ids;
    for (qsizetype i = 0; i < rasgos.size(); ++i) {
        SCOPED_TRACE(i);
        const RasgoEvaluacion& rasgo = rasgos.at(i);
        // Two traits in a row share a field: i = 4 and i = 5 both give campos.at(2).
        EXPECT_EQ(rasgo.campoFormativo(), campos.at(i / 2));
        EXPECT_EQ(rasgo.nombre(), i % 2 == 0 ? QStringLiteral("Conocimientos Evaluados (Examen)")
                                             : QStringLiteral("Proyectos y Tareas"));
        EXPECT_EQ(rasgo.porcentaje(), 50);
        EXPECT_EQ(rasgo.grupoId(), kGrupo);
        EXPECT_FALSE(rasgo.deletedAt());
        EXPECT_TRUE(isUuid(rasgo.id())) << rasgo.id().toStdString();
        ids.insert(rasgo.id());
    }
    // A set drops repeats, so ten entries mean ten different ids.
    EXPECT_EQ(ids.size(), 10);
    for (const QString& campo : campos)
        EXPECT_EQ(provider.sumPuntosCampo(campo), 100) << campo.toStdString();
    // No trait has this field, and the sum is then zero.
    EXPECT_EQ(provider.sumPuntosCampo(QStringLiteral("Artes")), 0);

    // The same ten, in the same order, are the group's stored document: a second load keeps them.
    EXPECT_EQ(idsOf(LocalRasgoEvaluacionRepository(temp.store()).getRasgos(kGrupo)), idsOf(rasgos));
    // Fresh defaults would carry new ids, so equal ids show that the second load read the stored
    // ten.
    provider.loadRasgos(kGrupo);
    EXPECT_EQ(idsOf(provider.rasgos()), idsOf(rasgos));
}

TEST(RasgoEvaluacionProviderTest, GroupWithOnlyDeletedTraitsGetsNoDefaults) {
    TempStore temp;
    // The one trait is deleted, so the group has a document but nothing to show. An empty visible
    // list alone must not bring in the defaults, or a group whose traits were all deleted would
    // get ten new ones.
    const QByteArray stored =
        R"([{"id":"r1","grupoId":"g1","campoFormativo":"Lenguajes","nombre":"Lectura","porcentaje":100,"deletedAt":"2025-09-10T10:00:00.000"}])";
    storeText(recordkinds::rasgos().documentKey(kGrupo), stored);
    RasgoEvaluacionProvider provider(temp.store());
    provider.loadRasgos(kGrupo);

    EXPECT_TRUE(provider.rasgos().isEmpty());
    EXPECT_EQ(provider.sumPuntosCampo(QStringLiteral("Lenguajes")), 0);
    // Compared byte for byte: loading may not even rewrite the document in another form.
    EXPECT_EQ(storedText(recordkinds::rasgos().documentKey(kGrupo)), stored);
}

TEST(RasgoEvaluacionProviderTest, AddUpdateAndDeleteKeepHolderAndStoreInStep) {
    TempStore temp;
    storeText(
        recordkinds::rasgos().documentKey(kGrupo),
        R"([{"id":"r1","grupoId":"g1","campoFormativo":"Inglés","nombre":"Oral","porcentaje":60,"deletedAt":null},)"
        R"({"id":"r2","grupoId":"g1","campoFormativo":"Inglés","nombre":"Escrito","porcentaje":40,"deletedAt":null}])");
    RasgoEvaluacionProvider provider(temp.store());
    provider.loadRasgos(kGrupo);
    const QString ingles = QStringLiteral("Inglés");
    QSignalSpy spy(&provider, &RecordProvider::changed);

    // 60 + 40 + 20 gives 120; the holder accepts a field total above 100.
    const RasgoEvaluacion added = provider.addRasgo(kGrupo, ingles, QStringLiteral("Proyecto"), 20);
    EXPECT_TRUE(isUuid(added.id()));
    EXPECT_EQ(idsOf(provider.getRasgosPorCampo(ingles)), (QStringList{"r1", "r2", added.id()}));
    EXPECT_EQ(provider.sumPuntosCampo(ingles), 120);
    EXPECT_EQ(spy.count(), 1);

    const RasgoEvaluacion r1 = provider.rasgos().first();
    // r1 drops from 60 to 40, so the sum becomes 40 + 40 + 20 = 100.
    provider.updateRasgo(r1.copyWith(QStringLiteral("Conversación"), 40));
    EXPECT_EQ(provider.rasgos().first().nombre(), QStringLiteral("Conversación"));
    EXPECT_EQ(provider.sumPuntosCampo(ingles), 100);
    EXPECT_EQ(spy.count(), 2);

    // Index 1 is r2 with 40 points, which leaves 40 + 20 = 60.
    provider.deleteRasgo(provider.rasgos().at(1));
    EXPECT_EQ(idsOf(provider.rasgos()), (QStringList{"r1", added.id()}));
    EXPECT_EQ(provider.sumPuntosCampo(ingles), 60);
    EXPECT_EQ(spy.count(), 3);

    // What the store now holds for the group, deleted trait included.
    const QList<RasgoEvaluacion> stored = LocalRasgoEvaluacionRepository(temp.store()).getRasgos(kGrupo);
    // The repository returns deleted traits too, and r2 keeps its place between the others; the
    // holder's list is the one that leaves it out.
    ASSERT_EQ(idsOf(stored), (QStringList{"r1", "r2", added.id()}));
    EXPECT_EQ(stored.at(0).nombre(), QStringLiteral("Conversación"));
    EXPECT_EQ(stored.at(0).porcentaje(), 40);
    EXPECT_TRUE(stored.at(1).deletedAt());
    EXPECT_FALSE(stored.at(2).deletedAt());

    // A trait of a group that is not held is stored, but the holder neither changes nor notifies.
    const RasgoEvaluacion ajeno(QStringLiteral("r9"), QStringLiteral("g2"), ingles, QStringLiteral("Oral"),
                                100);
    // r9 was not stored before, so this update also inserts it; the delete then marks that record
    // instead of removing it, which leaves one g2 trait with a deletion time.
    provider.updateRasgo(ajeno);
    provider.deleteRasgo(ajeno);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(provider.rasgos().size(), 2);
    ASSERT_EQ(LocalRasgoEvaluacionRepository(temp.store()).getRasgos(QStringLiteral("g2")).size(), 1);
    EXPECT_TRUE(
        LocalRasgoEvaluacionRepository(temp.store()).getRasgos(QStringLiteral("g2")).first().deletedAt());

    // Percentages have no upper limit: the sum must not wrap around.
    provider.addRasgo(kGrupo, ingles, QStringLiteral("Enorme"), std::numeric_limits<int>::max());
    // r1 and the first added trait still give 40 + 20. With 2147483647 on top the total is
    // 2147483707, past the range of a 32-bit int, so the sum has to be built in 64 bits.
    EXPECT_EQ(provider.sumPuntosCampo(ingles), qint64(std::numeric_limits<int>::max()) + 60);
    EXPECT_EQ(spy.count(), 4);
}

} // namespace

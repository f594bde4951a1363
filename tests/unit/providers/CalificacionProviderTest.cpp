// The grades holder: the evidence → student table, averages and grade entry.
#include "CalificacionProvider.h"
#include "LocalCalificacionRepository.h"
#include "ProviderTestSupport.h"
#include "StoreWriteLock.h"

#include <QSignalSpy>

using namespace tavoru;
using namespace tavoru::test;

namespace {

const QString kKey = QStringLiteral("calificaciones_data");

// e1: three students, a1 graded twice (the later stored grade counts); e2: one grade with a note;
// e9: not asked for.
const QByteArray kCalificaciones =
    R"([{"id":"q1","evidenciaId":"e1","alumnoId":"a1","valor":5,"observacion":null},)"
    R"({"id":"q2","evidenciaId":"e1","alumnoId":"a2","valor":9,"observacion":null},)"
    R"({"id":"q3","evidenciaId":"e1","alumnoId":"a3","valor":10,"observacion":null},)"
    R"({"id":"q4","evidenciaId":"e2","alumnoId":"a1","valor":7.5,"observacion":"Entregó tarde"},)"
    R"({"id":"q5","evidenciaId":"e1","alumnoId":"a1","valor":8,"observacion":null},)"
    R"({"id":"q9","evidenciaId":"e9","alumnoId":"a1","valor":6,"observacion":null}])";

TEST(CalificacionProviderTest, LoadBuildsTheTableWithTheLaterStoredGradeWinning) {
    TempStore temp;
    storeText(kKey, kCalificaciones);
    CalificacionProvider provider(temp.store());
    BusyLog log(provider);
    provider.loadCalificaciones({QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3")});

    EXPECT_EQ(log.seen(), (QList<bool>{true, false}));
    EXPECT_EQ(provider.calificaciones().keys().size(), 2);
    EXPECT_EQ(provider.getCalificacion(QStringLiteral("e1"), QStringLiteral("a1")).value().id(),
              QStringLiteral("q5"));
    EXPECT_FALSE(provider.getCalificacion(QStringLiteral("e2"), QStringLiteral("a2")));
    EXPECT_FALSE(provider.getCalificacion(QStringLiteral("e9"), QStringLiteral("a1")));
    EXPECT_EQ(idsOf(provider.getAllLoadedCalificaciones()), (QStringList{"q5", "q2", "q3", "q4"}));

    // 8, 9 and 10; none for an evidence without grades.
    EXPECT_EQ(provider.getPromedioEvidencia(QStringLiteral("e1")), 9.0);
    EXPECT_FALSE(provider.getPromedioEvidencia(QStringLiteral("e3")));

    // A later load starts from nothing.
    provider.loadCalificaciones({QStringLiteral("e9")});
    EXPECT_EQ(idsOf(provider.getAllLoadedCalificaciones()), QStringList{"q9"});
    EXPECT_FALSE(provider.getPromedioEvidencia(QStringLiteral("e1")));
}

TEST(CalificacionProviderTest, SetCalificacionReusesTheHeldIdAndDropsTheNote) {
    TempStore temp;
    storeText(kKey, kCalificaciones);
    CalificacionProvider provider(temp.store());
    provider.loadCalificaciones({QStringLiteral("e1"), QStringLiteral("e2")});
    QSignalSpy spy(&provider, &RecordProvider::changed);

    provider.setCalificacion(QStringLiteral("a1"), QStringLiteral("e2"), 9.5);

    EXPECT_EQ(spy.count(), 1);
    const auto held = provider.getCalificacion(QStringLiteral("e2"), QStringLiteral("a1"));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->id(), QStringLiteral("q4"));
    EXPECT_EQ(held->valor(), 9.5);
    EXPECT_FALSE(held->observacion());
    // Replaced in place in the store, the note gone.
    const QList<Calificacion> stored =
        LocalCalificacionRepository(temp.store()).getCalificacionesPorEvidencias({QStringLiteral("e2")});
    ASSERT_EQ(idsOf(stored), QStringList{"q4"});
    EXPECT_EQ(stored.first().valor(), 9.5);
    EXPECT_FALSE(stored.first().observacion());

    // A first grade for an evidence not held yet gets a new id and its own table.
    provider.setCalificacion(QStringLiteral("a2"), QStringLiteral("e4"), 6);
    const auto nueva = provider.getCalificacion(QStringLiteral("e4"), QStringLiteral("a2"));
    ASSERT_TRUE(nueva);
    EXPECT_TRUE(isUuid(nueva->id()));
    EXPECT_EQ(provider.getPromedioEvidencia(QStringLiteral("e4")), 6.0);
    EXPECT_EQ(
        idsOf(
            LocalCalificacionRepository(temp.store()).getCalificacionesPorEvidencias({QStringLiteral("e4")})),
        QStringList{nueva->id()});
    EXPECT_EQ(spy.count(), 2);
}

TEST(CalificacionProviderTest, AFailedWriteKeepsTheHeldGradeAndDoesNotNotify) {
    TempStore temp;
    storeText(kKey, kCalificaciones);
    // Writes give up after a short wait while the lock is held.
    KeyValueStore store(temp.storePath(), 200);
    CalificacionProvider provider(store);
    provider.loadCalificaciones({QStringLiteral("e1"), QStringLiteral("e2")});
    QSignalSpy spy(&provider, &RecordProvider::changed);
    {
        StoreWriteLock lock(temp.storePath());
        ASSERT_TRUE(lock.held());
        EXPECT_ANY_THROW(provider.setCalificacion(QStringLiteral("a1"), QStringLiteral("e2"), 3));
        EXPECT_ANY_THROW(provider.setCalificacion(QStringLiteral("a2"), QStringLiteral("e2"), 3));
    }
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(provider.getCalificacion(QStringLiteral("e2"), QStringLiteral("a1"))->valor(), 7.5);
    EXPECT_FALSE(provider.getCalificacion(QStringLiteral("e2"), QStringLiteral("a2")));
    EXPECT_EQ(provider.getPromedioEvidencia(QStringLiteral("e2")), 7.5);
}

TEST(CalificacionProviderTest, TheMeanIsSummedInTheOrderTheGradesWereHeld) {
    // Floating-point addition is not associative, so a mean summed in hash order can differ in its
    // last bit from one run to the next. Twenty evidences of forty grades: a hash order matching
    // the held order for all of them by chance is out of the question.
    TempStore temp;
    QStringList records;
    QStringList evidencias;
    QList<double> expected;
    for (int e = 0; e < 20; ++e) {
        evidencias.append(QStringLiteral("e%1").arg(e));
        double sum = 0;
        for (int i = 0; i < 40; ++i) {
            const double valor = ((i * 7919 + e * 31) % 100) / 10.0 + (i % 2 ? 0.03 : 0.0) + 1.0 / 3.0;
            records.append(QStringLiteral(R"({"id":"q%1-%2","evidenciaId":"e%1","alumnoId":"a%2","valor":%3,)"
                                          R"("observacion":null})")
                               .arg(e)
                               .arg(i)
                               .arg(valor, 0, 'g', 17));
            sum += valor;
        }
        expected.append(sum / 40);
    }
    storeText(kKey, (QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8());
    CalificacionProvider provider(temp.store());
    provider.loadCalificaciones(evidencias);
    for (int e = 0; e < 20; ++e)
        EXPECT_EQ(provider.getPromedioEvidencia(evidencias.at(e)), expected.at(e)) << e;
}

} // namespace

// The attendance holder: one month of one group, the day table, and reads that leave it alone.
#include "AsistenciaProvider.h"
#include "ProviderTestSupport.h"

#include <QSignalSpy>

using namespace tavoru;
using namespace tavoru::test;

namespace {

Asistencia marca(const char* id, const char* alumnoId, QDate fecha, EstadoAsistencia estado,
                 const char* grupoId = "g1") {
    return Asistencia(QString::fromUtf8(id), QString::fromUtf8(grupoId), QString::fromUtf8(alumnoId), fecha,
                      estado);
}

void storeMarks() {
    // Two marks of a1 on 1 September with different ids: both are stored, the later one counts.
    storeText(QStringLiteral("asistencias"),
              R"([{"id":"m1","grupoId":"g1","alumnoId":"a1","fecha":"2025-09-01","estado":"falta"},)"
              R"({"id":"m2","grupoId":"g1","alumnoId":"a2","fecha":"2025-09-01","estado":"presente"},)"
              R"({"id":"m3","grupoId":"g1","alumnoId":"a1","fecha":"2025-09-01","estado":"retardo"},)"
              R"({"id":"m4","grupoId":"g1","alumnoId":"a1","fecha":"2025-09-30","estado":"justificado"},)"
              R"({"id":"m5","grupoId":"g1","alumnoId":"a1","fecha":"2025-10-01","estado":"falta"},)"
              R"({"id":"m6","grupoId":"g2","alumnoId":"a9","fecha":"2025-09-02","estado":"falta"}])");
}

TEST(AsistenciaProviderTest, MapaAsistenciasIsByStudentAndDayWithTheLaterMarkWinning) {
    TempStore temp;
    storeMarks();
    AsistenciaProvider provider(temp.store());
    provider.loadAsistencias(QStringLiteral("g1"), 2025, 9);
    EXPECT_EQ(idsOf(provider.asistencias()), (QStringList{"m1", "m2", "m3", "m4"}));

    const auto mapa = provider.getMapaAsistencias();
    ASSERT_EQ(mapa.size(), 2);
    ASSERT_EQ(mapa.value(QStringLiteral("a1")).size(), 2);
    EXPECT_EQ(mapa[QStringLiteral("a1")][1].id(), QStringLiteral("m3"));
    EXPECT_EQ(mapa[QStringLiteral("a1")][1].estado(), EstadoAsistencia::retardo);
    EXPECT_EQ(mapa[QStringLiteral("a1")][30].id(), QStringLiteral("m4"));
    EXPECT_EQ(mapa[QStringLiteral("a2")].keys(), QList<int>{1});
}

TEST(AsistenciaProviderTest, RangeReadLeavesTheHeldMonthAlone) {
    TempStore temp;
    storeMarks();
    AsistenciaProvider provider(temp.store());
    provider.loadAsistencias(QStringLiteral("g1"), 2025, 10);
    QSignalSpy spy(&provider, &RecordProvider::changed);

    const QList<Asistencia> range =
        provider.getAsistenciasPorRango(QStringLiteral("g1"), QDateTime(QDate(2025, 9, 30), QTime(18, 0)),
                                        QDateTime(QDate(2025, 10, 1), QTime(0, 0)));

    EXPECT_EQ(idsOf(range), (QStringList{"m4", "m5"}));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(idsOf(provider.asistencias()), QStringList{"m5"});
}

TEST(AsistenciaProviderTest, SaveChangesMergesByIdAndReloadsTheMonth) {
    TempStore temp;
    storeMarks();
    AsistenciaProvider provider(temp.store());
    provider.loadAsistencias(QStringLiteral("g1"), 2025, 10);
    BusyLog log(provider);

    // m1 changes state in place; m7 is new. The held month is September afterwards.
    provider.saveAsistenciasChanges({marca("m1", "a1", QDate(2025, 9, 1), EstadoAsistencia::presente),
                                     marca("m7", "a2", QDate(2025, 9, 2), EstadoAsistencia::falta)},
                                    QStringLiteral("g1"), 2025, 9);

    EXPECT_EQ(log.seen(), (QList<bool>{true, false}));
    EXPECT_EQ(idsOf(provider.asistencias()), (QStringList{"m1", "m2", "m3", "m4", "m7"}));
    EXPECT_EQ(provider.asistencias().first().estado(), EstadoAsistencia::presente);
}

} // namespace

// The evidences holder.
#include "EvidenciaProvider.h"
#include "LocalEvidenciaRepository.h"
#include "ProviderTestSupport.h"

#include <QSignalSpy>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Trimester 1 holds e1, e2 and e1 again, so one id has two records with another between them;
// trimester 2 holds e3 alone.
const QByteArray kEvidencias =
    R"([{"id":"e1","rasgoId":"r1","grupoId":"g1","trimestre":1,"nombre":"Mapa","descripcion":"Mapa mental","fechaCreacion":"2025-09-15T10:00:00.000","isDeleted":false},)"
    R"({"id":"e2","rasgoId":"r1","grupoId":"g1","trimestre":1,"nombre":"Ensayo","descripcion":null,"fechaCreacion":"2025-09-16T10:00:00.000","isDeleted":false},)"
    R"({"id":"e1","rasgoId":"r1","grupoId":"g1","trimestre":1,"nombre":"Mapa","descripcion":null,"fechaCreacion":"2025-09-15T10:00:00.000","isDeleted":false},)"
    R"({"id":"e3","rasgoId":"r2","grupoId":"g1","trimestre":2,"nombre":"Examen","descripcion":null,"fechaCreacion":"2025-12-02T10:00:00.000","isDeleted":false}])";

TEST(EvidenciaProviderTest, DeleteRemovesEveryHeldCopyAndMarksTheStoredOne) {
    TempStore temp;
    storeText(QStringLiteral("evidencias_data"), kEvidencias);
    EvidenciaProvider provider(temp.store());
    provider.loadEvidencias(QStringLiteral("g1"), 1);
    ASSERT_EQ(idsOf(provider.evidencias()), (QStringList{"e1", "e2", "e1"}));
    QSignalSpy spy(&provider, &RecordProvider::changed);

    // Handed a reference to a held entry, as a screen's list does.
    provider.deleteEvidencia(provider.evidencias().first());

    // The argument refers into the list being shortened. Were its id read again after the first e1
    // is removed, it could name another record and the second e1 would stay.
    EXPECT_EQ(idsOf(provider.evidencias()), QStringList{"e2"});
    EXPECT_EQ(spy.count(), 1);
    // The stored entry that the repository replaces (the first with that id) is now marked deleted.
    EXPECT_EQ(storedText(QStringLiteral("evidencias_data")).count(R"("id":"e1")"), 2);
    // Both e1 records are still stored, so deletion sets a flag and drops nothing; the second copy
    // keeps isDeleted false.
    EXPECT_EQ(storedText(QStringLiteral("evidencias_data")).count(R"("isDeleted":true)"), 1);
}

TEST(EvidenciaProviderTest, AddAppendsAStoredEvidenceAndUpdateReplacesAHeldOne) {
    TempStore temp;
    storeText(QStringLiteral("evidencias_data"), kEvidencias);
    EvidenciaProvider provider(temp.store());
    provider.loadEvidencias(QStringLiteral("g1"), 2);
    // Created after the load, so the counts below cover the add and the updates alone.
    QSignalSpy spy(&provider, &RecordProvider::changed);

    // An explicit creation time lets the returned evidence be compared exactly rather than with
    // the clock.
    const QDateTime creada(QDate(2025, 12, 5), QTime(9, 30));
    const Evidencia nueva = provider.addEvidencia(QStringLiteral("g1"), 2, QStringLiteral("Maqueta"),
                                                  QStringLiteral("r2"), creada);
    EXPECT_TRUE(isUuid(nueva.id()));
    EXPECT_FALSE(nueva.descripcion());
    EXPECT_FALSE(nueva.isDeleted());
    EXPECT_EQ(nueva.fechaCreacion(), creada);
    EXPECT_EQ(idsOf(provider.evidencias()), (QStringList{"e3", nueva.id()}));
    EXPECT_EQ(spy.count(), 1);

    // copyWith keeps the id, so the update replaces the entry at index 1 instead of adding a
    // third.
    provider.updateEvidencia(nueva.copyWith(QStringLiteral("Maqueta del ecosistema")));
    EXPECT_EQ(provider.evidencias().at(1).nombre(), QStringLiteral("Maqueta del ecosistema"));
    EXPECT_EQ(spy.count(), 2);

    // Read through a separate repository, so this checks what was written and not the holder's own
    // list.
    const QList<Evidencia> stored =
        LocalEvidenciaRepository(temp.store()).getEvidenciasPorGrupoTrimestre(QStringLiteral("g1"), 2);
    ASSERT_EQ(idsOf(stored), (QStringList{"e3", nueva.id()}));
    EXPECT_EQ(stored.at(1).nombre(), QStringLiteral("Maqueta del ecosistema"));

    // An evidence of another trimester is stored but does not touch the held list.
    const Evidencia otra =
        LocalEvidenciaRepository(temp.store()).getEvidenciasPorGrupoTrimestre(QStringLiteral("g1"), 1).at(1);
    // Index 1 of trimester 1's e1, e2, e1 is e2. Trimester 2 is held, so the count stays at 2 and
    // the list keeps its two ids.
    provider.updateEvidencia(otra.copyWith(QStringLiteral("Ensayo final")));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(idsOf(provider.evidencias()), (QStringList{"e3", nueva.id()}));
}

} // namespace

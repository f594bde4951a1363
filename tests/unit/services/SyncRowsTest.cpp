/*
 * Checks the conversions between JSON records as stored locally and rows as the backend sends and
 * takes them, along with comparing, merging and grouping records. The free functions are called
 * straight on literal JSON, with no store or network. Results are mostly compared as exact bytes,
 * so member order and number format are part of what is checked, not just the content. One test
 * also swaps the process-wide warning sink and has to put it back.
 */
#include "SyncRows.h"
#include "Diagnostics.h"
#include "RecordFormatError.h"

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::syncrows;

TEST(SyncRows, PushedRowsCarryTheirClockAndColumnNamesButNoOwnerOrStamp) {
    // Covers the awkward values in one record: an escaped quote, a null, and a nested object whose
    // keys "z","a" must keep that order.
    const QByteArray evidence =
        R"({"id":"e1","rasgoId":"r1","grupoId":"g1","trimestre":1,"nombre":"Mapa \"A\"","descripcion":null,)"
        R"("fechaCreacion":"2025-09-15T10:00:00.000","isDeleted":false,"extra":{"z":1,"a":[2]}})";
    // Members whose names do not change come first in their stored order, then the clock and
    // removed flag, then the renamed ones. The clock has 16 digits, past 32 bits, and must be
    // written as a plain integer.
    EXPECT_EQ(toPushRows({{evidence, 1760000000000123, false}}),
              QByteArray(R"([{"id":"e1","trimestre":1,"nombre":"Mapa \"A\"","descripcion":null,)"
                         R"("extra":{"z":1,"a":[2]},"edit_clock":1760000000000123,"removed":false,)"
                         R"("is_deleted":false,"grupo_id":"g1","rasgo_id":"r1",)"
                         R"("fecha_creacion":"2025-09-15T10:00:00.000"}])"));
    // The backend stamps owner and upload time itself: stale ones in a stored record are not sent.
    EXPECT_EQ(toPushRows({{R"({"id":"x","user_id":"otro","updated_at":"viejo"})", 5, true}}),
              QByteArray(R"([{"id":"x","edit_clock":5,"removed":true}])"));
    EXPECT_EQ(toPushRows({}), QByteArray("[]"));
}

TEST(SyncRows, PulledRowsCarryTheirSyncColumnsApartFromTheRecord) {
    // The second row has no id and is dropped without failing the batch, which is why one row is
    // expected.
    const QList<CloudRow> rows =
        toCloudRows(R"([{"id":"r1","grupo_id":"g2","nombre":"Rasgo","user_id":"u","updated_at":"t","seq":4,)"
                    R"("edit_clock":77,"change_seq":90,"removed":true},{"nombre":"sin id"}])");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().id, QStringLiteral("r1"));
    EXPECT_EQ(rows.first().grupoId, QStringLiteral("g2"));
    EXPECT_EQ(rows.first().clock, 77);
    EXPECT_EQ(rows.first().changeSeq, 90);
    // A removed row still comes out of toCloudRows, so its caller can learn of the deletion;
    // toLocalRows, below, drops it.
    EXPECT_TRUE(rows.first().removed);
    // The group id is given twice, in its own field and in the record under its local name, while
    // clock, sequence and owner columns are gone from the record.
    EXPECT_EQ(rows.first().json, QByteArray(R"({"id":"r1","nombre":"Rasgo","grupoId":"g2"})"));
    // A full download leaves tombstones out.
    EXPECT_TRUE(toLocalRows(R"([{"id":"r1","removed":true}])").isEmpty());
}

TEST(SyncRows, RecordsAreTheSameWhateverTheirKeyOrderNamesOrNullMembers) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // A null member equals a missing one, but a zero does not: {"id":"a"} differs from
    // {"id":"a","n":0}. Key order is also ignored inside nested arrays, and text that does not
    // parse matches nothing here.
    const QList<Case> cases{
        {R"({"id":"a","n":1,"x":null})", R"({"n":1,"id":"a"})", true},
        {R"({"id":"c","centro_trabajo_id":"e1"})", R"({"id":"c","centroTrabajoId":"e1"})", true},
        {R"({"id":"e","ev":[{"f":1,"t":"x"}]})", R"({"ev":[{"t":"x","f":1}],"id":"e"})", true},
        {R"({"id":"a","n":1})", R"({"id":"a","n":2})", false},
        {R"({"id":"a"})", R"({"id":"a","n":0})", false},
        {R"([1])", R"([1)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameRecord(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(SyncRows, DownloadedRowsLoseOwnerAndTakeLocalNames) {
    // Null and false values must survive: "edad" stays as null and "is_deleted" becomes
    // "isDeleted" after the members that keep their names.
    const QList<QByteArray> rows = toLocalRows(
        R"([{"id":"a1","grupo_id":"g1","apellido_paterno":"Paz","is_deleted":false,"user_id":"u","updated_at":"t","edad":null}])");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(
        rows.first(),
        QByteArray(R"({"id":"a1","edad":null,"isDeleted":false,"grupoId":"g1","apellidoPaterno":"Paz"})"));
    EXPECT_EQ(arrayOf({}), QByteArray("[]"));
}

TEST(SyncRows, CalendarMergeKeepsLocalSchoolCalendarsOnce) {
    // A null centroTrabajoId marks a calendar tied to no school. Both spellings of that key must
    // be understood, since the local list mixes them.
    const QList<QByteArray> downloaded = {
        R"({"id":"estado","centroTrabajoId":null,"ciclo_nombre":"nube"})",
        R"({"id":"solo-nube","centroTrabajoId":"esc"})",
        R"({"id":"ambos","centroTrabajoId":"esc","ciclo_nombre":"nube"})",
    };
    const QByteArray local = R"([{"id":"estado-local","centro_trabajo_id":null},)"
                             R"({"id":"ambos","centro_trabajo_id":"esc","ciclo_nombre":"local"},)"
                             R"({"id":"solo-local","centroTrabajoId":"esc"}])";
    // "estado-local" has no school and is left out, "solo-local" is added, and "ambos" appears
    // once with its local content. Records keep their own key spelling; the merge does not rename.
    EXPECT_EQ(mergeCalendarios(downloaded, local),
              QByteArray(R"([{"id":"estado","centroTrabajoId":null,"ciclo_nombre":"nube"},)"
                         R"({"id":"solo-nube","centroTrabajoId":"esc"},)"
                         R"({"id":"ambos","centro_trabajo_id":"esc","ciclo_nombre":"local"},)"
                         R"({"id":"solo-local","centroTrabajoId":"esc"}])"));
    // Unreadable local text counts as no local calendars, so the download comes through unchanged.
    EXPECT_EQ(mergeCalendarios(downloaded.mid(0, 1), QByteArray("no es json")),
              QByteArray(R"([{"id":"estado","centroTrabajoId":null,"ciclo_nombre":"nube"}])"));
    EXPECT_EQ(mergeCalendarios({}, std::nullopt), QByteArray("[]"));
}

TEST(SyncRows, TraitsAreGroupedByGroupInArrivalOrder) {
    // "g2" leads because r1 arrives before r2, and r5 joins it later. A null, missing or empty
    // group id (r3, r4, r6) puts the row in no group.
    const auto groups = groupRasgos({R"({"id":"r1","grupoId":"g2"})", R"({"id":"r2","grupoId":"g1"})",
                                     R"({"id":"r3","grupoId":null})", R"({"id":"r4"})",
                                     R"({"id":"r5","grupoId":"g2"})", R"({"id":"r6","grupoId":""})"});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).first, QStringLiteral("g2"));
    EXPECT_EQ(groups.at(0).second, QByteArray(R"([{"id":"r1","grupoId":"g2"},{"id":"r5","grupoId":"g2"}])"));
    EXPECT_EQ(groups.at(1).first, QStringLiteral("g1"));
}

TEST(SyncRows, ARowThatIsNoRecordIsLeftOutAloneWithAWarning) {
    QStringList warnings;
    setWarningSink([&warnings](const QString& warning) { warnings.append(warning); });
    // A row with odd column types comes down as it is: the store sets it aside when it does not read.
    const QList<QByteArray> rows =
        toLocalRows(R"([{"id":"a1","grupo_id":"g1"},7,null,{"id":"a2","edad":"doce","grupo_id":5}])");
    const auto groups = groupRasgos({R"({"id":"r1","grupoId":"g1"})", R"({"id":"r2","grupoId":5})"});
    // The sink holds a reference to the local `warnings`, so it is cleared before the assertions
    // below can leave the test early.
    setWarningSink({});
    EXPECT_EQ(rows, (QList<QByteArray>{R"({"id":"a1","grupoId":"g1"})",
                                       R"({"id":"a2","edad":"doce","grupoId":5})"}));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().second, QByteArray(R"([{"id":"r1","grupoId":"g1"}])"));
    // Two warnings come from toLocalRows, for 7 and null at positions counted from 1, then one
    // from groupRasgos, whose r2 has a numeric group id.
    ASSERT_EQ(warnings.size(), 3) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("posición 2"))) << warnings.at(0).toStdString();
    EXPECT_TRUE(warnings.at(1).contains(QStringLiteral("posición 3"))) << warnings.at(1).toStdString();
    EXPECT_TRUE(warnings.at(2).contains(QStringLiteral("r2"))) << warnings.at(2).toStdString();
    // A bad row costs only itself, but an answer that is not a list at all is refused as a whole.
    EXPECT_THROW(toLocalRows(R"({"no es":"una lista"})"), RecordFormatError);
}

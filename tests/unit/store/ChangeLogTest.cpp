// The cloud sync state the store keeps beside the records: which records wait to be pushed, with what
// edit clock, written in the same transaction as the records themselves.
#include "ChangeLog.h"
#include "KeyValueStore.h"
#include "TempStore.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace tavoru;

namespace {

const QString kAlumnos = QStringLiteral("alumnos");
const QString kCalendarios = QStringLiteral("calendarios_escolares");

QByteArray alumno(const char* id, const char* nombres = "Ana") {
    return QByteArray(R"({"id":")") + id + R"(","grupoId":"g1","apellidoPaterno":"Paz","nombres":")" +
           nombres + R"(","genero":"M","isDeleted":false})";
}

QByteArray arrayOf(const QList<QByteArray>& records) {
    QByteArray text("[");
    for (const QByteArray& record : records)
        text += (text.size() > 1 ? "," : "") + record;
    return text + "]";
}

// id → (clock, removed) of every pending student.
QMap<QString, std::pair<qint64, bool>> pendingStudents(const KeyValueStore& store) {
    QMap<QString, std::pair<qint64, bool>> pending;
    for (const PendingChange& change : store.changeLog().pending(recordkinds::alumnos(), std::nullopt, 1000))
        pending.insert(change.id, {change.clock, change.removed});
    return pending;
}

void forgetEverything(KeyValueStore& store) {
    store.writeBuilt([&] {
        store.changeLog().forgetAll();
        return WriteBatch();
    });
}

} // namespace

// Only records whose text changed wait to be pushed, however the list was written: a list written
// again with a record inserted first (every position shifts) marks just that one.
TEST(ChangeLog, OnlyRecordsWhoseTextChangedWaitToBePushed) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    qint64 now = 1'700'000'000'000;
    store.setWallClock([&] { return now; });
    store.setDocumentText(kAlumnos, arrayOf({alumno("a1"), alumno("a2"), alumno("a3")}));
    EXPECT_EQ(pendingStudents(store).keys(), QStringList({"a1", "a2", "a3"}));
    forgetEverything(store);

    now += 1000;
    store.setDocumentText(kAlumnos,
                          arrayOf({alumno("a0"), alumno("a1"), alumno("a2", "Berta"), alumno("a3")}));
    const auto afterInsert = pendingStudents(store);
    EXPECT_EQ(afterInsert.keys(), QStringList({"a0", "a2"}));
    EXPECT_EQ(afterInsert.value("a0").first, now * 1000);

    // Written again unchanged: nothing new, the clocks stay.
    now += 1000;
    store.setDocumentText(kAlumnos,
                          arrayOf({alumno("a0"), alumno("a1"), alumno("a2", "Berta"), alumno("a3")}));
    EXPECT_EQ(pendingStudents(store), afterInsert);

    // One record changed, one removed outright: the removal is a tombstone with the record's last text.
    forgetEverything(store);
    now += 1000;
    store.write(WriteBatch().putRecord(kAlumnos, 1, alumno("a1", "Carla")).removeRecord(kAlumnos, 3));
    const auto edited = pendingStudents(store);
    EXPECT_EQ(edited.keys(), QStringList({"a1", "a3"}));
    EXPECT_FALSE(edited.value("a1").second);
    EXPECT_TRUE(edited.value("a3").second);
    const auto tombstone = store.changeLog().pendingChange(recordkinds::alumnos(), QStringLiteral("a3"));
    ASSERT_TRUE(tombstone);
    EXPECT_EQ(tombstone->json, alumno("a3"));
}

// A change is forgotten once acknowledged, unless the record was edited again meanwhile; the clock of
// a computer that is behind still orders its edits after everything it has seen from the cloud.
TEST(ChangeLog, AcknowledgedChangesGoAndClocksNeverGoBack) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    qint64 now = 1'700'000'000'000;
    store.setWallClock([&] { return now; });
    store.setDocumentText(kAlumnos, arrayOf({alumno("a1"), alumno("a2")}));
    const qint64 first = store.changeLog().pendingChange(recordkinds::alumnos(), "a1")->clock;

    store.write(WriteBatch().putRecord(kAlumnos, 1, alumno("a2", "Berta")));
    store.writeBuilt([&] {
        store.changeLog().acknowledge(recordkinds::alumnos(), "a1", first);
        store.changeLog().acknowledge(recordkinds::alumnos(), "a2", first); // sent before the edit
        return WriteBatch();
    });
    EXPECT_EQ(pendingStudents(store).keys(), QStringList({"a2"}));

    // The wall clock is a day behind an edit seen from the cloud: the next edit still comes after it.
    const qint64 seen = (now + 86'400'000) * 1000;
    store.writeBuilt([&] {
        store.changeLog().observeClock(seen);
        return WriteBatch();
    });
    store.write(WriteBatch().putRecord(kAlumnos, 0, alumno("a1", "Dora")));
    EXPECT_EQ(store.changeLog().pendingChange(recordkinds::alumnos(), "a1")->clock, seen + 1);
    store.write(WriteBatch().putRecord(kAlumnos, 0, alumno("a1", "Elsa")));
    EXPECT_EQ(store.changeLog().pendingChange(recordkinds::alumnos(), "a1")->clock, seen + 2);
}

// How a write's removals reach the sync state, by what the write is.
TEST(ChangeLog, RemovalsTravelStayInTheCloudOrComeFromIt) {
    struct Case {
        const char* name;
        ChangeTracking tracking;
        QStringList pending;
        bool pulledAgain;
    };
    const QList<Case> cases{
        {"an edit", ChangeTracking::Edits, {"a2"}, false},
        {"removed here only", ChangeTracking::RemovalsStayInCloud, {}, true},
        {"from the cloud", ChangeTracking::FromCloud, {}, false},
    };
    for (const Case& c : cases) {
        test::TempStore temp;
        KeyValueStore& store = temp.store();
        store.setDocumentText(kAlumnos, arrayOf({alumno("a1"), alumno("a2")}));
        forgetEverything(store);
        store.writeBuilt([&] {
            store.changeLog().setPullCursor(recordkinds::alumnos(), 40);
            return WriteBatch();
        });
        store.write(WriteBatch().removeRecord(kAlumnos, 1).track(c.tracking));
        EXPECT_EQ(pendingStudents(store).keys(), c.pending) << c.name;
        EXPECT_EQ(store.changeLog().pullCursor(recordkinds::alumnos()), c.pulledAgain ? 0 : 40) << c.name;
    }
}

// State calendars are the administrator's and never go up: writing them leaves nothing pending.
TEST(ChangeLog, OnlySchoolCalendarsWaitToBePushed) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    store.setDocumentText(kCalendarios,
                          R"([{"id":"c-estatal","centro_trabajo_id":null,"estado_republica":"Quintana Roo"},)"
                          R"({"id":"c-escuela","centro_trabajo_id":"e1","estado_republica":"Quintana Roo"},)"
                          R"({"id":"c-bajada","centroTrabajoId":"e2","estado_republica":"Quintana Roo"}])");
    QStringList ids;
    for (const PendingChange& change :
         store.changeLog().pending(recordkinds::calendarios(), std::nullopt, 10))
        ids.append(change.id);
    EXPECT_EQ(ids, QStringList({"c-escuela", "c-bajada"})); // in list order
}

// A file written before records had a sync state: every record is offered to the cloud once, with the
// oldest clock, so the cloud fills in what it lacks and keeps what it has.
TEST(ChangeLog, AFileWithoutSyncStateOffersEveryRecordWithTheOldestClock) {
    test::TempStore temp;
    temp.store().setDocumentText(kAlumnos, arrayOf({alumno("a1"), alumno("a2")}));
    temp.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(temp.storePath().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE sync_changes; DROP TABLE sync_meta; PRAGMA user_version = 2",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    KeyValueStore store(temp.storePath());
    const QMap<QString, std::pair<qint64, bool>> expected{{"a1", {0, false}}, {"a2", {0, false}}};
    EXPECT_EQ(pendingStudents(store), expected);
}

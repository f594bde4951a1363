// One teacher, two computers (two data folders), one cloud (a local backend over loopback HTTP): only
// what changed travels, and the later edit wins on both sides without losing the other.
#include "AwaitTask.h"
#include "BackupService.h"
#include "CountingProxy.h"
#include "KeyValueStore.h"
#include "LocalBackendProcess.h"
#include "RecordKinds.h"
#include "RestorePointService.h"
#include "Services.h"
#include "SessionStore.h"
#include "SupabaseClient.h"
#include "SyncService.h"
#include "TempStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include <sqlite3.h>

using namespace tavoru;
using test::await;

namespace {

const QString kAlumnos = QStringLiteral("alumnos");
const QString kAsistencias = QStringLiteral("asistencias");
const QString kCentros = QStringLiteral("centros_trabajo");

QByteArray alumno(const char* id, const char* nombres) {
    return QByteArray(R"({"id":")") + id + R"(","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz",)" +
           R"("apellidoMaterno":null,"nombres":")" + nombres +
           R"(","genero":"Femenino","edad":12,"observaciones":null,"curp":null,"isDeleted":false})";
}

QByteArray mark(int day, const char* estado) {
    return QStringLiteral(R"({"id":"m%1","grupoId":"g1","alumnoId":"a1","fecha":"2025-09-%2","estado":"%3"})")
        .arg(day)
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(estado))
        .toUtf8();
}

QByteArray arrayOf(const QList<QByteArray>& records) {
    QByteArray text("[");
    for (const QByteArray& record : records)
        text += (text.size() > 1 ? "," : "") + record;
    return text + "]";
}

// One computer: its data folder, its own client of the same teacher's account, its own clock.
struct Computer {
    Computer(const test::LocalBackendProcess& server, quint16 port, bool signUp) {
        SupabaseClient::Options options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        options.anonKey = server.anonKey();
        options.sessionStore =
            std::make_shared<FileSessionStore>(temp.dir() + QStringLiteral("/session.json"));
        options.timeoutMs = 10000;
        client = std::make_unique<SupabaseClient>(std::move(options));
        temp.store().setWallClock([this] { return now; });
        services = std::make_unique<Services>(temp.store(), *client);
        if (signUp)
            await(client->signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
        else
            await(
                client->signInWithPassword(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
    }

    KeyValueStore& store() { return temp.store(); }
    SyncReport sync() { return await(services->sync.syncNow()); }
    // The stored text of the record `id` of a document kept as one list.
    QByteArray record(const QString& key, const QString& id) {
        const QList<StoredRecord> found = store().records(key, RecordQuery::withIds({id}));
        return found.isEmpty() ? QByteArray() : found.first().json;
    }
    QString field(const QString& key, const QString& id, const char* name) {
        return QJsonDocument::fromJson(record(key, id)).object().value(QLatin1String(name)).toString();
    }
    void put(const QString& key, const QString& id, const QByteArray& json) {
        const QList<StoredRecord> found = store().records(key, RecordQuery::withIds({id}));
        store().write(found.isEmpty() ? WriteBatch().appendRecord(key, json)
                                      : WriteBatch().putRecord(key, found.first().position, json));
    }

    qint64 now = 1'760'000'000'000; // ms since the epoch: this computer's wall clock
    test::TempStore temp;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<Services> services;
};

class TwoComputersSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<test::LocalBackendProcess>(
            QStringList{QStringLiteral("--max-rows"), QStringLiteral("5")});
        proxy = std::make_unique<test::CountingProxy>(server->port());
        a = std::make_unique<Computer>(*server, proxy->port(), true);
        b = std::make_unique<Computer>(*server, proxy->port(), false);
        a->store().write(WriteBatch()
                             .setDocumentText(kAlumnos, arrayOf({alumno("a1", "Ana"), alumno("a2", "Berta")}))
                             .setDocumentText(kAsistencias, arrayOf({mark(1, "falta"), mark(2, "presente"),
                                                                     mark(3, "retardo")})));
        ASSERT_TRUE(a->sync().complete);
        ASSERT_TRUE(b->sync().complete);
        ASSERT_EQ(b->field(kAsistencias, "m1", "estado"), QStringLiteral("falta"));
    }

    std::unique_ptr<test::LocalBackendProcess> server;
    std::unique_ptr<test::CountingProxy> proxy;
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;
};

} // namespace

// A mark corrected at school (A) survives the home computer's sync (B, which has the old mark) and
// reaches it, even when B offers everything it has again.
TEST_F(TwoComputersSyncTest, ACorrectionOnOneComputerSurvivesTheOtherAndReachesIt) {
    a->now += 60'000;
    a->put(kAsistencias, "m1", mark(1, "justificado"));
    ASSERT_TRUE(a->sync().complete);

    b->now += 120'000;
    EXPECT_TRUE(await(b->services->sync.resendEverything()));
    const SyncReport atHome = b->sync();
    EXPECT_TRUE(atHome.complete);
    EXPECT_FALSE(atHome.conflicts);
    EXPECT_EQ(b->field(kAsistencias, "m1", "estado"), QStringLiteral("justificado"));
    ASSERT_TRUE(a->sync().complete);
    EXPECT_EQ(a->field(kAsistencias, "m1", "estado"), QStringLiteral("justificado"));
}

// Both computers change different records: both changes end up on both.
TEST_F(TwoComputersSyncTest, ChangesToDifferentRecordsAreKeptOnBoth) {
    a->now += 60'000;
    a->put(kAlumnos, "a1", alumno("a1", "Ana María"));
    b->now += 90'000;
    b->put(kAsistencias, "m2", mark(2, "falta"));
    b->put(kAsistencias, "m4", mark(4, "presente"));
    ASSERT_TRUE(a->sync().complete);
    ASSERT_TRUE(b->sync().complete);
    ASSERT_TRUE(a->sync().complete);
    for (Computer* computer : {a.get(), b.get()}) {
        EXPECT_EQ(computer->field(kAlumnos, "a1", "nombres"), QStringLiteral("Ana María"));
        EXPECT_EQ(computer->field(kAsistencias, "m2", "estado"), QStringLiteral("falta"));
        EXPECT_EQ(computer->field(kAsistencias, "m4", "estado"), QStringLiteral("presente"));
        EXPECT_EQ(computer->services->sync.pendingChangeCount(), 0);
    }
}

// The same record changed on both: the later edit wins on both computers, whichever syncs first, and
// the version that lost is in a restore point of the computer that had it, which says so.
TEST_F(TwoComputersSyncTest, TheSameRecordConvergesOnTheLaterEditAndKeepsTheOther) {
    struct Case {
        const char* name;
        qint64 aEditsAt; // ms after the start
        qint64 bEditsAt;
        const char* aName;
        const char* bName;
        bool aWins;
    };
    for (const Case& c : {Case{"B later", 60'000, 90'000, "Alma", "Beatriz", false},
                          Case{"A later", 90'000, 60'000, "Amalia", "Bárbara", true}}) {
        SCOPED_TRACE(c.name);
        const qint64 start = std::max(a->now, b->now) + 1000;
        a->now = start + c.aEditsAt;
        a->put(kAlumnos, "a2", alumno("a2", c.aName));
        b->now = start + c.bEditsAt;
        b->put(kAlumnos, "a2", alumno("a2", c.bName));
        const qsizetype pointsBefore = b->services->restorePoints.list().size();

        ASSERT_TRUE(a->sync().complete);
        const SyncReport second = b->sync();
        ASSERT_TRUE(second.complete);
        ASSERT_TRUE(a->sync().complete);
        const QString winner = QString::fromUtf8(c.aWins ? c.aName : c.bName);
        EXPECT_EQ(a->field(kAlumnos, "a2", "nombres"), winner);
        EXPECT_EQ(b->field(kAlumnos, "a2", "nombres"), winner);
        if (c.aWins) {
            // B's version lost: it is in the restore point written before it was replaced.
            ASSERT_TRUE(second.conflicts);
            EXPECT_EQ(*second.conflicts,
                      QStringLiteral("Se conservó el cambio más reciente de 1 alumno editado en "
                                     "las dos computadoras; la otra versión quedó en un punto "
                                     "de restauración."));
            const QList<RestorePoint> points = b->services->restorePoints.list();
            ASSERT_EQ(points.size(), pointsBefore + 1);
            EXPECT_EQ(points.first().reason, RestorePointReason::SyncConflict);
            const BackupContents saved = BackupService::readFile(points.first().filePath);
            bool kept = false;
            for (const BackupEntry& entry : saved.entries)
                kept = kept || (entry.key == kAlumnos && std::get<QByteArray>(entry.value).contains(c.bName));
            EXPECT_TRUE(kept);
        } else {
            EXPECT_FALSE(second.conflicts);
        }
    }
}

// A computer whose clock is a day behind cannot overwrite a newer edit with one it made before it saw
// it; once it has seen it, its next edit comes after it and wins.
TEST_F(TwoComputersSyncTest, AComputerWithAClockADayBehindCannotOverwriteANewerEdit) {
    a->now += 60'000;
    a->put(kAlumnos, "a1", alumno("a1", "Alicia"));
    ASSERT_TRUE(a->sync().complete);
    b->now = a->now - 86'400'000 + 120'000; // edited two minutes later, by a clock a day behind
    b->put(kAlumnos, "a1", alumno("a1", "Adela"));
    EXPECT_TRUE(b->sync().conflicts);
    EXPECT_EQ(b->field(kAlumnos, "a1", "nombres"), QStringLiteral("Alicia"));

    b->now += 60'000;
    b->put(kAlumnos, "a1", alumno("a1", "Adela"));
    ASSERT_TRUE(b->sync().complete);
    ASSERT_TRUE(a->sync().complete);
    EXPECT_EQ(a->field(kAlumnos, "a1", "nombres"), QStringLiteral("Adela"));
}

// A record removed outright travels as a tombstone: it goes from the other computer too, and never
// comes back with a download.
TEST_F(TwoComputersSyncTest, ARemovedRecordIsRemovedOnTheOtherComputerToo) {
    const QList<StoredRecord> marks =
        a->store().records(kAsistencias, RecordQuery::withIds({QStringLiteral("m2")}));
    ASSERT_EQ(marks.size(), 1);
    a->now += 60'000;
    a->store().write(WriteBatch().removeRecord(kAsistencias, marks.first().position));
    ASSERT_TRUE(a->sync().complete);
    ASSERT_TRUE(b->sync().complete);
    EXPECT_TRUE(b->record(kAsistencias, "m2").isEmpty());
    EXPECT_FALSE(b->record(kAsistencias, "m3").isEmpty());

    ASSERT_TRUE(await(b->services->sync.downloadCloudData()));
    EXPECT_TRUE(b->record(kAsistencias, "m2").isEmpty());
}

// A push cut after some requests loses nothing: what was acknowledged stays sent, and the next push
// sends only the rest.
TEST_F(TwoComputersSyncTest, ACutPushResendsOnlyWhatWasNotAcknowledged) {
    a->now += 60'000;
    QList<QByteArray> marks;
    for (int day = 5; day < 25; ++day)
        marks.append(mark(day, "falta"));
    a->store().write(
        WriteBatch()
            .appendRecord(kCentros, R"({"id":"c1","nombre":"Telesecundaria 12","isDeleted":false})")
            .appendRecord(kAlumnos, alumno("a3", "Carla"))
            .setDocumentText(kAsistencias, arrayOf(QList<QByteArray>{mark(1, "falta"), mark(2, "presente"),
                                                                     mark(3, "retardo")} +
                                                   marks)));
    ASSERT_EQ(a->services->sync.pendingChangeCount(), 22);

    proxy->cutAfterRequests(2); // the school and the student go; the marks do not
    EXPECT_FALSE(await(a->services->sync.uploadLocalData()));
    proxy->stopCutting();
    EXPECT_EQ(a->services->sync.pendingChangesByTable(), (QHash<QString, qsizetype>{{"asistencias", 20}}));

    proxy->reset();
    EXPECT_TRUE(await(a->services->sync.uploadLocalData()));
    EXPECT_EQ(proxy->totals().requests, 1);
    ASSERT_TRUE(b->sync().complete);
    EXPECT_EQ(b->field(kCentros, "c1", "nombre"), QStringLiteral("Telesecundaria 12"));
    EXPECT_EQ(b->field(kAsistencias, "m24", "estado"), QStringLiteral("falta"));
}

// A pull cut mid-way leaves the store consistent (every page merged whole, with its cursor) and the
// next one resumes where it stopped.
TEST_F(TwoComputersSyncTest, ACutPullLeavesTheStoreConsistentAndResumes) {
    QList<QByteArray> marks;
    for (int day = 5; day < 25; ++day)
        marks.append(mark(day, "justificado"));
    a->now += 60'000;
    a->store().write(WriteBatch().setDocumentText(
        kAsistencias,
        arrayOf(QList<QByteArray>{mark(1, "falta"), mark(2, "presente"), mark(3, "retardo")} + marks)));
    ASSERT_TRUE(a->sync().complete);

    proxy->cutAfterRequests(3); // the heads and two pages of five rows
    EXPECT_FALSE(b->sync().complete);
    proxy->stopCutting();
    qsizetype arrived = 0;
    for (int day = 5; day < 25; ++day)
        arrived += b->record(kAsistencias, QStringLiteral("m%1").arg(day)).isEmpty() ? 0 : 1;
    EXPECT_EQ(arrived % 5, 0) << "whole pages only";
    EXPECT_LT(arrived, 20);

    ASSERT_TRUE(b->sync().complete);
    for (int day = 5; day < 25; ++day)
        EXPECT_EQ(b->field(kAsistencias, QStringLiteral("m%1").arg(day), "estado"),
                  QStringLiteral("justificado"));
    EXPECT_EQ(b->services->sync.pendingChangeCount(), 0);
}

// The push that follows an edit sends just that record, in one request, without asking the cloud
// anything; the other computer gets it at its next sync.
TEST_F(TwoComputersSyncTest, ThePushAfterAnEditSendsOnlyThatRecord) {
    a->now += 60'000;
    a->put(kAsistencias, "m3", mark(3, "presente"));
    proxy->reset();
    await(a->services->sync.pushAfterEdit());
    EXPECT_EQ(proxy->totals().requests, 1);
    EXPECT_LT(proxy->totals().sent, 2000);
    EXPECT_EQ(a->services->sync.pendingChangeCount(), 0);
    EXPECT_TRUE(
        a->services->preferences.getSyncLogs().first().endsWith(QStringLiteral("AutoSync Exitosa ✅")));
    ASSERT_TRUE(b->sync().complete);
    EXPECT_EQ(b->field(kAsistencias, "m3", "estado"), QStringLiteral("presente"));
}

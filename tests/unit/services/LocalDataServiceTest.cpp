// The workflows that replace or delete what this computer stores: the storage clean-up, removing the
// demo school, the first start of an empty store, and the sync flag held while records go.
#include "LocalDataService.h"
#include "AwaitTask.h"
#include "BackupService.h"
#include "DemoSeederService.h"
#include "RecordKinds.h"
#include "RestorePointService.h"
#include "ServicesTestSupport.h"
#include "SessionJson.h"
#include "SessionStore.h"
#include "TestServices.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace tavoru {
namespace {

using test::TestServices;

// Keys come from the record kinds, so these checks read the documents under the same names as the
// kinds declare.
const QString kCentros = recordkinds::centros().documentKey();
const QString kGrupos = recordkinds::grupos().documentKey();
// The quotes are part of the mark, so it matches a complete JSON string and not a longer value
// that merely contains the demo key.
const QByteArray kDemoMark = QByteArray("\"") + DemoSeederService::kClaveDemo.data() + '"';
// The school as the store keeps it, with "isDeleted" in camel case; the cloud's row below spells
// the same field "is_deleted".
const QByteArray kTeacherSchool =
    R"([{"id":"c1","nombre":"Telesecundaria 12","clave":null,"sector":null,"zona":null,"comunidad":null,"isDeleted":false}])";

// The change_seq of 1 agrees with the number FakeCloud announces for this table; the two must be
// changed together.
const QByteArray kCloudSchool =
    R"([{"id":"c1","nombre":"Telesecundaria 12","clave":null,"sector":null,"zona":null,"comunidad":null,"is_deleted":false,)"
    R"("edit_clock":5,"change_seq":1,"removed":false}])";

// A backend whose only change is `centros` for the schools (change number 1), and nothing for the rest.
class FakeCloud {
public:
    // No port is given, so the system picks a free one and url() reports it. Requests are answered
    // on this thread's event loop, which means only while a test is waiting in test::await. The
    // handlers capture this object, so it must outlive the services that talk to it.
    explicit FakeCloud(QByteArray centros)
        : m_centros(std::move(centros)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void answer(QTcpSocket* socket) {
        // A request may arrive in pieces. They gather here until the blank line that ends the
        // headers: if the first read stops inside a header, nothing is answered until a later read
        // completes it.
        m_request += socket->readAll();
        if (!m_request.contains("\r\n\r\n"))
            return;
        // With "[]" the announced heads are an empty object, so the cloud reports no changes at
        // all. Otherwise it announces change 1 for the schools, and only a request for rows after
        // change 0 receives them. Asking again after change 1 gets the default "[]", as other
        // requests do.
        const bool hasSchools = m_centros != "[]";
        QByteArray body("[]");
        if (m_request.startsWith("POST /rest/v1/rpc/tavoru_change_heads"))
            body = hasSchools ? R"({"centros_trabajo":1})" : "{}";
        else if (m_request.startsWith("GET /rest/v1/centros_trabajo") && m_request.contains("gt.0&"))
            body = m_centros;
        // Emptied before answering, so the next request starts at the beginning of the buffer,
        // where the startsWith checks look. The content length lets the client see the end of the
        // body while the connection stays open.
        m_request.clear();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QTcpServer m_server;
    QByteArray m_centros;
    QByteArray m_request;
};

class LocalDataServiceTest : public ::testing::Test {
protected:
    // Held by pointer so that a test can replace the whole set, store included. References
    // obtained through s() or store() before a replacement must not be used after it.
    std::unique_ptr<TestServices> services = std::make_unique<TestServices>();

    Services& s() { return services->services; }
    KeyValueStore& store() { return services->store(); }

    // Services on `cloud` with a teacher signed in, as after a restart.
    void signInAgainst(const FakeCloud& cloud) {
        const QString url = cloud.url();
        // The new set has its own temporary folder, so nothing stored through the earlier one
        // remains. Anything tied to the old services, such as watchFlag or a blocked restore
        // folder, has to be set up again afterwards.
        services = std::make_unique<TestServices>(
            [&](SupabaseClient::Options& options) { options.url = QUrl(url); });
        // The expiry lies an hour ahead, so the session is still current when restored. FakeCloud
        // has no reply of its own for renewing a token.
        const Session session{
            QStringLiteral("token"), QStringLiteral("refresh"), QDateTime::currentDateTimeUtc().addSecs(3600),
            AuthUser{QStringLiteral("u1"), QStringLiteral("ana@example.com"), {QStringLiteral("email")}}};
        // The session goes to disk first because restoreSession is what brings it into the
        // backend; the assertion after it confirms that the file was found and accepted.
        FileSessionStore(services->temp.dir() + QStringLiteral("/session.json"))
            .save(sessionToStored(session));
        test::await(services->backend->restoreSession());
        ASSERT_TRUE(services->backend->currentSession().has_value());
    }
    // A regular file where the restore points' folder belongs: no restore point can be written.
    void blockRestorePoints() {
        // Opening for writing creates the file, which works only while the folder does not exist
        // yet, so call this before any restore point is made. A failed ASSERT leaves only this
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        QFile blocker(s().restorePoints.folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    void seedDemoAndTeacher() {
        ASSERT_TRUE(test::await(s().demoSeeder.seedDemoSchool()));
        s().preferences.saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"),
                                           QStringLiteral("femenino"));
        // The state and the automatic sync are the values that a preference clean-up resets, while
        // the teacher's name above must survive it. Sync is set to false because its reset value
        // is true, which makes the reset visible.
        s().preferences.saveEstadoMexico(QStringLiteral("Yucatán"));
        s().preferences.setAutoSyncEnabled(false);
    }
    // Records, from now on, each value the busy flag of the current services takes.
    void watchFlag() {
        // Each call starts a new list. The handler shares ownership of its own list, so a later
        // call does not leave an earlier handler with a dangling one. It connects to the current
        // services, so call it after replacing them.
        flagChanges = std::make_shared<QList<bool>>();
        QObject::connect(&s().sync.syncingNotifier(), &SyncNotifier::changed,
                         [changes = flagChanges](bool syncing) { changes->append(syncing); });
    }
    std::shared_ptr<QList<bool>> flagChanges;
};

TEST_F(LocalDataServiceTest, CleanUpDoesOnlyTheTickedStepsAndKeepsTheRecordsInARestorePointFirst) {
    const struct {
        const char* name;
        CleanupChoice choice;
        bool recordsGone;
        bool preferencesReset;
    } cases[] = {
        {"preferencias", {false, true, false}, false, true},
        {"bases de datos", {false, false, true}, true, false},
        {"todo", {true, true, true}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set for each case, so records deleted or preferences reset by one case cannot
        // affect the next.
        services = std::make_unique<TestServices>();
        ASSERT_NO_FATAL_FAILURE(seedDemoAndTeacher());
        const QByteArray centros = *store().documentText(kCentros);
        watchFlag();

        test::await(s().localData.cleanUp(c.choice));

        EXPECT_EQ(store().contains(kCentros), !c.recordsGone);
        EXPECT_EQ(store().contains(kGrupos), !c.recordsGone);
        // Calendars stay in all three cases, even when schools and groups are deleted, and so does
        // the teacher's name.
        EXPECT_TRUE(store().contains(recordkinds::calendarios().documentKey()));
        EXPECT_EQ(s().preferences.getMaestroFirstName(), QStringLiteral("Ana"));
        EXPECT_EQ(s().preferences.isAutoSyncEnabled(), c.preferencesReset);
        EXPECT_EQ(s().preferences.getChosenEstadoMexico().has_value(), !c.preferencesReset);
        // No sync may start while the records go.
        EXPECT_EQ(*flagChanges, (c.recordsGone ? QList<bool>{true, false} : QList<bool>{}));
        EXPECT_FALSE(s().sync.isSyncing());

        const QList<RestorePoint> points = s().restorePoints.list();
        // Resetting preferences alone makes no restore point; deleting records makes exactly one.
        ASSERT_EQ(points.size(), c.recordsGone ? 1 : 0);
        if (c.recordsGone) {
            EXPECT_EQ(points.front().reason, RestorePointReason::ClearDatabases);
            // Restoring the point and comparing the bytes shows that it was taken before the
            // deletion, with the schools still in it.
            BackupService::restoreContents(store(), BackupService::readFile(points.front().filePath));
            EXPECT_EQ(store().documentText(kCentros), centros);
        }
    }
}

TEST_F(LocalDataServiceTest, WithoutARestorePointNeitherTheCleanUpNorTheDemoRemovalChangesAnything) {
    ASSERT_NO_FATAL_FAILURE(seedDemoAndTeacher());
    ASSERT_NO_FATAL_FAILURE(blockRestorePoints());
    const auto before = test::snapshot(store());

    // With everything ticked, the missing restore point stops the preference reset too, not just
    // the deletion of records. The snapshot comparison below would show either.
    EXPECT_THROW(test::await(s().localData.cleanUp(CleanupChoice{true, true, true})), BackupError);
    EXPECT_THROW(test::await(s().demoSeeder.removeDemoSchool(s().restorePoints)), BackupError);

    EXPECT_EQ(test::snapshot(store()), before);
    EXPECT_FALSE(s().sync.isSyncing());
}

TEST_F(LocalDataServiceTest, RemovingTheDemoSchoolKeepsItInARestorePointAndTheTeachersSchool) {
    // The teacher's school is stored before the demo is added, so the saved copy holds both and
    // the removal has to tell them apart within one document.
    store().setDocumentText(kCentros, kTeacherSchool);
    ASSERT_TRUE(test::await(s().demoSeeder.seedDemoSchool()));
    const QByteArray withDemo = *store().documentText(kCentros);

    test::await(s().demoSeeder.removeDemoSchool(s().restorePoints));

    EXPECT_FALSE(store().documentText(kCentros)->contains(kDemoMark));
    EXPECT_TRUE(store().documentText(kCentros)->contains("\"c1\""));
    const QList<RestorePoint> points = s().restorePoints.list();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.front().reason, RestorePointReason::DemoRemoval);
    BackupService::restoreContents(store(), BackupService::readFile(points.front().filePath));
    EXPECT_EQ(store().documentText(kCentros), withDemo);
}

TEST_F(LocalDataServiceTest, AnEmptyStoreGetsTheCloudCopyOrElseTheDemoSchool) {
    // Not signed in: nothing comes from the cloud.
    FirstStartOutcome outcome = test::await(s().localData.fillEmptyStore());
    EXPECT_TRUE(outcome.seededDemo);
    EXPECT_TRUE(store().documentText(kCentros)->contains(kDemoMark));

    // The cloud's rows come into the empty store; they replace nothing, so no restore point is needed.
    FakeCloud teachersCloud(kCloudSchool);
    // Signing in comes before the block, because it replaces the services and with them the folder
    // to be blocked.
    ASSERT_NO_FATAL_FAILURE(signInAgainst(teachersCloud));
    ASSERT_NO_FATAL_FAILURE(blockRestorePoints());
    outcome = test::await(s().localData.fillEmptyStore());
    EXPECT_FALSE(outcome.seededDemo);
    EXPECT_TRUE(store().documentText(kCentros)->contains("\"c1\""));
    EXPECT_FALSE(store().documentText(kCentros)->contains(kDemoMark));

    // A signed-in teacher whose cloud holds no schools ends like one who is not signed in: the
    // demo school is seeded.
    FakeCloud emptyCloud("[]");
    ASSERT_NO_FATAL_FAILURE(signInAgainst(emptyCloud));
    outcome = test::await(s().localData.fillEmptyStore());
    EXPECT_TRUE(outcome.seededDemo);
    EXPECT_TRUE(store().documentText(kCentros)->contains(kDemoMark));
}

TEST_F(LocalDataServiceTest, TheSyncFlagIsHeldThroughTheOperationAndARunningSyncKeepsItsOwn) {
    watchFlag();
    // The exception must reach the caller and the flag must still come down, otherwise every later
    // sync would find it raised.
    EXPECT_THROW(s().sync.runWithSyncBlocked([] { throw std::runtime_error("store"); }), std::runtime_error);
    EXPECT_FALSE(s().sync.isSyncing());

    bool inner = false;
    bool afterInner = false;
    s().sync.runWithSyncBlocked([&] {
        s().sync.runWithSyncBlocked([&] { inner = s().sync.isSyncing(); });
        afterInner = s().sync.isSyncing();
    });
    EXPECT_TRUE(inner);
    EXPECT_TRUE(afterInner) << "the inner operation must not lower a flag it did not raise";
    EXPECT_FALSE(s().sync.isSyncing());
    // The call that throws gives true, false. The nested pair gives one more true, false, from the
    // outer call alone, since the inner one finds the flag already raised and leaves it.
    EXPECT_EQ(*flagChanges, (QList<bool>{true, false, true, false}));
}

// A second set of services on the same store (the CLI, a test, a benchmark) that comes and goes leaves
// the first one told of every edit waiting for the cloud.
TEST(SyncServiceOnAStore, AShortLivedSecondServiceLeavesTheFirstOneListening) {
    TestServices services;
    // The listener is connected before the second set is created and destroyed, and the edit comes
    // after both, so the count shows whether the first set's notices survived.
    int noticed = 0;
    QObject::connect(&services.services.sync.syncingNotifier(), &SyncNotifier::pendingChanged,
                     [&] { ++noticed; });
    { Services second(services.store(), *services.backend); }
    services.store().setDocumentText(QStringLiteral("centros_trabajo"),
                                     R"([{"id":"c1","nombre":"Telesecundaria 12","isDeleted":false}])");
    EXPECT_EQ(services.services.sync.pendingChangeCount(), 1);
    // Exactly one notice for one edit: zero would mean the first set had been cut off, two that
    // the edit was announced twice.
    EXPECT_EQ(noticed, 1);
}

} // namespace
} // namespace tavoru

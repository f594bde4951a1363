// The last push when the window has closed: bounded by its deadline, nothing to do without changes or
// without a session.
#include "ExitPush.h"
#include "AwaitTask.h"
#include "CentroTrabajo.h"
#include "GuiTestSupport.h"
#include "LocalBackendProcess.h"
#include "LocalCentroTrabajoRepository.h"
#include "SilentServer.h"
#include "TestServices.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using namespace std::chrono_literals;
using test::await;
using test::waitUntil;

void addSchool(KeyValueStore& store) {
    LocalCentroTrabajoRepository(store).addCentro(
        CentroTrabajo(QStringLiteral("c-1"), QStringLiteral("Escuela Benito Juárez"), std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt));
}

TEST(ExitPush, PushesThePendingChangesBeforeTheProgramEnds) {
    test::LocalBackendProcess server;
    test::TestServices services([&](SupabaseClient::Options& options) {
        options.url = QUrl(server.url());
        options.anonKey = server.anonKey();
    });
    // Signed out: nothing can go up, and nothing waits for a network.
    addSchool(services.store());
    EXPECT_FALSE(pushPendingBeforeExit(services.services));
    EXPECT_EQ(services->sync.pendingChangeCount(), 1);

    await(services.backend->signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
    EXPECT_TRUE(pushPendingBeforeExit(services.services));
    EXPECT_EQ(services->sync.pendingChangeCount(), 0);
    EXPECT_TRUE(await(services.backend->selectAll(QStringLiteral("centros_trabajo"))).contains("c-1"));
    // Nothing left: done at once.
    EXPECT_TRUE(pushPendingBeforeExit(services.services, 0ms));
}

TEST(ExitPush, ABackendThatNeverAnswersIsLeftAtTheDeadline) {
    test::SilentServer silent;
    const QString url = silent.url();
    test::TestServices services([&](SupabaseClient::Options& options) { options.url = QUrl(url); });
    test::LocalBackendProcess server;
    {
        // A session of a real account, kept in the services' folder, then used against the silent one.
        auto real =
            test::TestServices::makeClient(services.temp.dir(), [&](SupabaseClient::Options& options) {
                options.url = QUrl(server.url());
                options.anonKey = server.anonKey();
            });
        await(real->signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
    }
    await(services.backend->restoreSession());
    ASSERT_TRUE(services.backend->currentSession().has_value());
    addSchool(services.store());

    EXPECT_FALSE(pushPendingBeforeExit(services.services, 300ms));
    EXPECT_EQ(services->sync.pendingChangeCount(), 1);
    // The push left behind ends with the connection, before the services go.
    ASSERT_TRUE(silent.hasConnections());
    silent.cut();
    EXPECT_TRUE(waitUntil([&] { return !services->sync.isSyncing(); }));
}

} // namespace
} // namespace tavoru

#include "AwaitTask.h"
#include "LocalBackendProcess.h"
#include "LoggingService.h"
#include "SessionStore.h"
#include "SupabaseClient.h"
#include "TempStore.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace tavoru;
using test::await;

TEST(LogUpload, SendsTodaysLogOnceAndOnlyWhenSignedIn) {
    test::TempStore temp;
    LoggingService::resetForTesting();
    LoggingService::init();
    test::LocalBackendProcess server;
    SupabaseClient::Options options;
    options.url = QUrl(server.url());
    options.anonKey = server.anonKey();
    options.sessionStore = std::make_shared<FileSessionStore>(temp.dir() + QStringLiteral("/session.json"));
    SupabaseClient::setInstance(std::make_unique<SupabaseClient>(std::move(options)));

    EXPECT_FALSE(await(LoggingService::uploadLogsToSupabase())) << "nobody is signed in";

    await(SupabaseClient::instance().signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
    EXPECT_TRUE(await(LoggingService::uploadLogsToSupabase()));
    // The object exists now: a second upload never overwrites it.
    EXPECT_FALSE(await(LoggingService::uploadLogsToSupabase()));

    const QString log = QString::fromUtf8(test::readFile(LoggingService::currentLogFile()));
    const QString expectedPath = QStringLiteral("error_reports/%1/").arg(SupabaseClient::instance().currentUser()->id);
    EXPECT_TRUE(log.contains(QStringLiteral("[INFO] Log subido exitosamente a la nube: ") + expectedPath));
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] Error al subir log a Supabase")));

    SupabaseClient::setInstance(nullptr);
    LoggingService::resetForTesting();
}

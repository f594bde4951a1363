/*
 * Runs the log upload of LoggingService against a real local backend process. The order of steps
 * is the test: an attempt before sign-up fails, the first one after it succeeds, and the next
 * fails.
 */
#include "AwaitTask.h"
#include "LocalBackendProcess.h"
#include "LoggingService.h"
#include "SupabaseClient.h"
#include "TestFiles.h"
#include "TestServices.h"

#include <gtest/gtest.h>

using namespace tavoru;
using test::await;

TEST(LogUpload, SendsTodaysLogOnceAndOnlyWhenSignedIn) {
    test::LocalBackendProcess server;
    test::TestServices services([&server](SupabaseClient::Options& options) {
        options.url = QUrl(server.url());
        options.anonKey = server.anonKey();
    });
    LoggingService& logging = services->logging;
    logging.init();

    EXPECT_FALSE(await(logging.uploadLogsToSupabase())) << "nobody is signed in";

    await(services.backend->signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
    EXPECT_TRUE(await(logging.uploadLogsToSupabase()));
    // The object exists now: a second upload never overwrites it.
    EXPECT_FALSE(await(logging.uploadLogsToSupabase()));

    // Read after the last attempt, so that the file already holds both the success line and an
    // error line. The expected path stops at the user's folder and leaves the file name open.
    const QString log = QString::fromUtf8(test::readFile(logging.currentLogFile()));
    const QString expectedPath = QStringLiteral("error_reports/%1/").arg(services.backend->currentUser()->id);
    EXPECT_TRUE(log.contains(QStringLiteral("[INFO] Log subido exitosamente a la nube: ") + expectedPath));
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] Error al subir log a Supabase")));
}

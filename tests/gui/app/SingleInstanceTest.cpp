#include "SingleInstance.h"
#include "LocalBackendProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

// Two launches of the real program on one data folder: the second hands its return link to the
// first and exits; the first passes it to the backend client (which refuses this one: its state
// was never issued).
TEST(SingleInstance, ASecondLaunchForwardsItsLinkToTheRunningProgram) {
    test::LocalBackendProcess server;
    QTemporaryDir dir;
    QFile env(dir.filePath(QStringLiteral(".env")));
    ASSERT_TRUE(env.open(QIODevice::WriteOnly));
    env.write(QStringLiteral("SUPABASE_URL=%1\nSUPABASE_ANON_KEY=%2\n")
                  .arg(server.url(), server.anonKey())
                  .toUtf8());
    env.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVORU_ENV_FILE"), env.fileName());
    environment.insert(QStringLiteral("TAVORU_DATA_DIR"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStringLiteral(TAVORU_APP_PATH), {});
    ASSERT_TRUE(first.waitForStarted());

    // Wait until the first program listens (an empty hand-over only brings it to the front).
    const SingleInstance probe(dir.filePath(QStringLiteral("data")));
    QDeadlineTimer deadline(20000);
    while (!probe.forwardToRunning({}, 200) && !deadline.hasExpired())
        QTest::qWait(100);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(TAVORU_APP_PATH),
                 {QStringLiteral("tavoruapp://login-callback/?code=abc&state=desconocido")});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    QByteArray output;
    bool forwarded = false;
    for (int i = 0; i < 100 && !forwarded; ++i) {
        first.waitForReadyRead(100);
        output += first.readAll();
        forwarded = output.contains("Enlace de retorno rechazado");
    }
    EXPECT_TRUE(forwarded) << output.constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

TEST(SingleInstance, AMissingEnvironmentFileStopsWithOneClearLine) {
    QTemporaryDir dir;
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVORU_ENV_FILE"), dir.filePath(QStringLiteral("no-existe.env")));
    environment.insert(QStringLiteral("TAVORU_DATA_DIR"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(TAVORU_APP_PATH), {});
    ASSERT_TRUE(app.waitForFinished(15000));
    EXPECT_NE(app.exitCode(), 0);
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("no-existe.env"))) << errors.toStdString();
    // No store was opened: nothing was written in the data folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data/tavoru.sqlite"))));
}

} // namespace
} // namespace tavoru

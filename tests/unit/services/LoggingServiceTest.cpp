/*
 * Checks the application's log from the text of a single entry to the files on disk. Starting the
 * service picks a file named after the given day, writes a session header and deletes old logs;
 * later entries are appended to that same file. Logging before a successful start attempts the
 * start again, and failures are reported on the console instead of being thrown. The tests share a
 * temporary data folder and a fixed starting time, but entries logged later carry the real clock,
 * so those are matched by pattern or by their ending.
 */
#include "LoggingService.h"
#include "Diagnostics.h"
#include "ServicesTestSupport.h"
#include "TestServices.h"
#include "Version.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using test::readFile;

// Creates a one-byte file and sets its modification time, which the rotation test uses as the
// log's age. The time can be set only while the file is open, and the ASSERTs leave this helper
// without stopping its caller.
void writeFile(const QString& path, const QDateTime& modified) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    file.flush(); // or closing would stamp the time of the write
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

class ServicesLogging : public ::testing::Test {
protected:
    QString logDir() const { return temp.dir() + QStringLiteral("/logs"); }

    test::TempStore temp;
    std::unique_ptr<SupabaseClient> backend = test::TestServices::makeClient(temp.dir());
    LoggingService logging{*backend};
    // Fixes the log's file name, the time in its header and the point from which ages are counted.
    const QDateTime now{QDate(2025, 9, 1), QTime(8, 30, 15)};
};

TEST_F(ServicesLogging, EntryFormat) {
    const QTime time(9, 5, 3);
    EXPECT_EQ(LoggingService::formatEntry(time, LogLevel::warning, QStringLiteral("Prueba")),
              QByteArray("[09:05:03] [WARNING] Prueba\n"));
    // Accents and symbols must come out as UTF-8 bytes, since the entry is compared as a byte
    // array.
    EXPECT_EQ(LoggingService::formatEntry(time, LogLevel::info, QStringLiteral("Año ✅")),
              QByteArray("[09:05:03] [INFO] Año ✅\n"));
    EXPECT_EQ(LoggingService::formatEntry(QTime(23, 59, 59), LogLevel::error, QStringLiteral("Falló"),
                                          QStringLiteral("sin conexión"), QStringLiteral("#0 sync\n#1 main")),
              QByteArray("[23:59:59] [ERROR] Falló\nError: sin conexión\nStacktrace:\n#0 sync\n#1 main\n"));
    EXPECT_EQ(LoggingService::formatEntry(time, LogLevel::error, QStringLiteral("m"), QStringLiteral("e")),
              QByteArray("[09:05:03] [ERROR] m\nError: e\n"));
    // An absent stack trace leaves its section out, as in the entry above, but an empty one still
    // counts as given: the heading appears, followed by an empty line.
    EXPECT_EQ(
        LoggingService::formatEntry(time, LogLevel::error, QStringLiteral("m"), std::nullopt, QString()),
        QByteArray("[09:05:03] [ERROR] m\nStacktrace:\n\n"));
}

TEST_F(ServicesLogging, InitWritesHeaderAndEntriesAppendToTheFileOfTheRun) {
    logging.init(now);
    ASSERT_TRUE(logging.isInitialized());
    const QString file = logDir() + QStringLiteral("/tavoru_2025-09-01.log");
    EXPECT_EQ(logging.currentLogFile(), file);

    logging.init(now.addDays(1)); // already initialised: same file, no second header
    // The file chosen at start is kept even though the real date is another one.
    logging.log(QStringLiteral("Prueba"), LogLevel::warning);
    logging.log(QStringLiteral("Falló"), LogLevel::error, QStringLiteral("boom"), QStringLiteral("#0 a"));
    // This call is not given the logging service, yet its text must land in the same file as a
    // WARNING, after the two direct entries.
    reportWarning(QStringLiteral("Documento ilegible"));

    const QString header = QStringLiteral("[08:30:15] [INFO] === INICIO DE SESIÓN DE APLICACIÓN - Versión ") +
                           QLatin1String(kAppVersion) + QLatin1Char('+') + QLatin1String(kBuildNumber) +
                           QStringLiteral(" ===\n");
    const QString text = QString::fromUtf8(readFile(file));
    ASSERT_TRUE(text.startsWith(header)) << text.toStdString();
    // The times come from the real clock, so only their shape is checked. The anchors at both ends
    // allow exactly these three entries, in this order, and would expose a second header.
    const QRegularExpression rest(
        QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] \\[WARNING\\] Prueba\n"
                       "\\[\\d\\d:\\d\\d:\\d\\d\\] \\[ERROR\\] Falló\nError: boom\nStacktrace:\n#0 a\n"
                       "\\[\\d\\d:\\d\\d:\\d\\d\\] \\[WARNING\\] Documento ilegible\n$"));
    EXPECT_TRUE(rest.match(text.mid(header.size())).hasMatch()) << text.toStdString();
    EXPECT_EQ(QDir(logDir()).entryList(QDir::Files), QStringList{QStringLiteral("tavoru_2025-09-01.log")});
}

TEST_F(ServicesLogging, RotationDeletesLogsOfSixWholeDaysOrMore) {
    // A folder whose own name ends in .log: rotation must leave both it and the old file inside
    // it.
    ASSERT_TRUE(QDir().mkpath(logDir() + QStringLiteral("/viejos.log")));
    struct Case {
        const char* name;
        qint64 ageSeconds;
        bool kept;
    };
    const qint64 day = 24 * 3600;
    // Age is counted in whole days: 5 days and 23 hours is still five, so that file stays, while
    // exactly 6 days is deleted. The .log ending decides, not the tavoru prefix: otro.log goes,
    // but .txt and .log.bak files stay however old they are.
    const Case cases[] = {
        {"tavoru_2025-08-26.log", 5 * day + 23 * 3600, true},
        {"tavoru_2025-08-25.log", 6 * day, false},
        {"tavoru_2025-07-01.log", 62 * day, false},
        {"otro.log", 7 * day, false},
        {"tavoru_2025-07-01.txt", 62 * day, true},
        {"tavoru.log.bak", 62 * day, true},
        {"viejos.log/dentro.log", 62 * day, true},
    };
    for (const Case& c : cases)
        writeFile(logDir() + QLatin1Char('/') + QLatin1String(c.name), now.addSecs(-c.ageSeconds));

    test::ConsoleCapture console;
    logging.init(now);

    for (const Case& c : cases) {
        const QString path = logDir() + QLatin1Char('/') + QLatin1String(c.name);
        EXPECT_EQ(QFile::exists(path), c.kept) << c.name;
        // The console names each deleted file by its full path, and must not name one that was
        // kept.
        EXPECT_EQ(console.contains(QStringLiteral("Log antiguo eliminado: ") + path), !c.kept) << c.name;
    }
    EXPECT_TRUE(QFile::exists(logging.currentLogFile()));
}

TEST_F(ServicesLogging, FailedInitIsRetriedByTheNextLog) {
    const QString blocker = temp.dir() + QStringLiteral("/no-es-carpeta");
    writeFile(blocker, now);
    // The data folder now points at a regular file, so no log folder can be made beneath it. The
    // variable belongs to the whole process and is set back further down.
    qputenv("TAVORU_DATA_DIR", blocker.toUtf8());
    {
        test::ConsoleCapture console;
        logging.init(now);
        logging.log(QStringLiteral("perdido")); // must neither throw nor write anywhere
        EXPECT_TRUE(console.contains(QStringLiteral("Error inicializando LoggingService: ")));
    }
    EXPECT_FALSE(logging.isInitialized());
    EXPECT_TRUE(logging.currentLogFile().isEmpty());

    qputenv("TAVORU_DATA_DIR", temp.dir().toUtf8());
    // No explicit init here: the log call itself starts the service, so the header is written
    // first and this entry follows it.
    logging.log(QStringLiteral("recuperado"));
    ASSERT_TRUE(logging.isInitialized());
    const QString text = QString::fromUtf8(readFile(logging.currentLogFile()));
    EXPECT_TRUE(text.contains(QStringLiteral("[INFO] === INICIO DE SESIÓN")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("] [INFO] recuperado\n")));
    // The entry logged during the failure was dropped, not queued for the successful start.
    EXPECT_FALSE(text.contains(QStringLiteral("perdido")));
}

TEST_F(ServicesLogging, WriteFailureAfterInitGoesToTheConsoleOnly) {
    logging.init(now);
    const QString file = logging.currentLogFile();
    // The file has to go first, because a folder cannot be created under a name already in use.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file)); // a folder where the file was: appends fail

    test::ConsoleCapture console;
    logging.log(QStringLiteral("no cabe"));
    EXPECT_TRUE(console.contains(QStringLiteral("Fallo al escribir en log: ")));
}

} // namespace
} // namespace tavoru

// The data folder holds minors' personal data: nothing in it may be readable by other users.
#include "AppPaths.h"
#include "BackupService.h"
#include "KeyValueStore.h"
#include "LoggingService.h"
#include "TestFiles.h"
#include "TestServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using test::modeOf;

// The mode is set with chmod after writing because a mode given at creation would be reduced by
// the umask, while chmod applies it exactly.
void touch(const QString& path, unsigned mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

TEST(DataFolderPermissions, EverythingInTheDataFolderIsOwnerOnly) {
    // With mask 022, new files would normally get 0644 and folders 0755. The owner-only modes
    // below therefore cannot come from a stricter mask on the machine.
    const mode_t previousMask = ::umask(022);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // What an earlier version left behind with the default modes.
    const QString dir = root.filePath(QStringLiteral("datos"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/logs")));
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    ::chmod(QFile::encodeName(dir + QStringLiteral("/logs")).constData(), 0755);
    touch(dir + QStringLiteral("/logs/tavoru_2025-01-01.log"), 0644);
    touch(dir + QStringLiteral("/respaldo.json"), 0644);
    const QByteArray previousDir = qgetenv("TAVORU_DATA_DIR");
    // Has to be set before the first path is asked for, since dataDir() and storeFilePath()
    // resolve the folder through it.
    qputenv("TAVORU_DATA_DIR", QFile::encodeName(dir));

    // This call does the tightening: no other application code runs between the loose modes set
    // above and the checks below.
    EXPECT_EQ(dataDir(), dir);
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(dir + QStringLiteral("/logs")), 0700u);
    EXPECT_EQ(modeOf(dir + QStringLiteral("/logs/tavoru_2025-01-01.log")), 0600u);
    EXPECT_EQ(modeOf(dir + QStringLiteral("/respaldo.json")), 0600u);

    // Files made from now on: the store with its journal files, today's log, a backup.
    {
        // The modes are checked while this store is open, because SQLite normally deletes the -wal
        // and -shm files when the last connection closes.
        KeyValueStore store(storeFilePath());
        store.setDocumentText(QStringLiteral("alumnos"), "[]");
        const auto backend = test::TestServices::makeClient(dir);
        LoggingService logging(*backend);
        logging.init(QDateTime(QDate(2025, 9, 1), QTime(8, 0)));
        logging.log(QStringLiteral("entrada"));
        // Lies beside the data folder, not in it, so its mode has to come from createBackup
        // itself.
        const QString backup = root.filePath(QStringLiteral("respaldo-nuevo.json"));
        BackupService::createBackup(store, backup);
        for (const QString& file :
             {storeFilePath(), storeFilePath() + QStringLiteral("-wal"),
              storeFilePath() + QStringLiteral("-shm"), logging.currentLogFile(), backup})
            EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    }
    qputenv("TAVORU_DATA_DIR", previousDir);
    ::umask(previousMask);
}

} // namespace
} // namespace tavoru

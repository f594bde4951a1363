/*
 * Checks the restore points: backup files of the whole store, written to a private folder before
 * an operation replaces or clears data. create writes a point and drops the oldest beyond the
 * limit, list reads the folder back, and restore first makes a point of the current contents and
 * then replaces them. The tests force failures of the folder, the disk space and the contents, to
 * show that a failed point leaves neither a file nor a changed store.
 */
#include "RestorePointService.h"
#include "FileSizeLimit.h"
#include "ServicesTestSupport.h"
#include "TempStore.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using test::modeOf;

const QByteArray kGrupos =
    R"([{"id":"g","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A","cicloEscolar":"2025-2026"}])";
const QByteArray kAlumnos =
    R"([{"id":"nuevo","grupoId":"g","apellidoPaterno":"Paz","nombres":"Ana","genero":"Femenino"}])";

// Times a minute apart give distinct file names in a known order. The 5 milliseconds show that
// fractions of a second survive being written and read. The minute must lie between 0 and 59 for
// the time to be valid.
QDateTime moment(int minute) {
    return QDateTime(QDate(2026, 12, 14), QTime(10, minute, 0, 5));
}

class ServicesRestorePoints : public ::testing::Test {
protected:
    KeyValueStore& store() { return temp.store(); }
    // Written out by hand, so that the folder chosen by folderFor is checked against it and not
    // against itself.
    QString folder() const { return temp.dir() + QStringLiteral("/respaldos"); }

    test::TempStore temp;
    RestorePointService points{temp.store(), RestorePointService::folderFor(temp.store())};
};

TEST_F(ServicesRestorePoints, CreateWritesAPrivateBackupAndKeepsTheNewestTen) {
    EXPECT_EQ(points.folder(), folder());
    QStringList written;
    // Eleven points, one more than are kept.
    for (int i = 0; i < 11; ++i) {
        // The counter makes the contents of each point different, so the newest can be recognised
        // by its value 10.
        store().setInt(QStringLiteral("contador"), i);
        const RestorePoint point = points.create(RestorePointReason::CloudDownload, moment(i));
        EXPECT_EQ(QFileInfo(point.filePath).fileName(),
                  restorePointFileName(moment(i), RestorePointReason::CloudDownload));
        EXPECT_EQ(point.sizeBytes, QFileInfo(point.filePath).size());
        EXPECT_GT(point.sizeBytes, 0);
        written.append(point.filePath);
    }
    // The folder is open to its owner alone, and the file can be read and written by its owner
    // alone.
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(written.last()), 0600u);

    const QList<RestorePoint> listed = points.list();
    ASSERT_EQ(listed.size(), RestorePointService::kKeep);
    EXPECT_EQ(listed.first().filePath, written.last());
    // The oldest survivor is the second one written; the first was deleted to make room.
    EXPECT_EQ(listed.last().filePath, written.at(1));
    EXPECT_FALSE(QFile::exists(written.first()));
    for (qsizetype i = 1; i < listed.size(); ++i)
        EXPECT_GT(listed.at(i - 1).created, listed.at(i).created);

    // Each point is the store as it was at that moment.
    const BackupContents newest = BackupService::readFile(written.last());
    EXPECT_EQ(newest.created, moment(10));
    ASSERT_EQ(newest.entries.size(), 1u);
    EXPECT_EQ(newest.entries.front().value, StoreValue(qint64(10)));
}

TEST_F(ServicesRestorePoints, AFolderThatCannotBeMadeStopsTheOperation) {
    store().setDocumentText(QStringLiteral("alumnos"), "[{\"id\":\"a1\"}]");
    const auto before = test::snapshot(store());
    // Even as root a regular file where the folder should be cannot become a folder.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    try {
        points.create(RestorePointReason::ClearDatabases);
        // Reached only if create did not throw.
        ADD_FAILURE() << "created";
    } catch (const BackupError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("No se pudo crear el punto de restauración: ")))
            << error.what();
    }
    BackupContents other;
    other.created = moment(0);
    other.entries.push_back({QStringLiteral("grupos"), QByteArray("[]")});
    // restore needs its own point before it touches anything. As that cannot be made, the group in
    // this backup must never get into the store.
    EXPECT_THROW(points.restore(other), BackupError);
    EXPECT_EQ(test::snapshot(store()), before);
    // A regular file in the folder's place makes an empty list, not an error.
    EXPECT_TRUE(points.list().isEmpty());
}

TEST_F(ServicesRestorePoints, APointThatCannotBeWrittenLeavesNoFile) {
    store().setDocumentText(QStringLiteral("alumnos"), QByteArray(64 * 1024, 'x'));
    // The folder is made beforehand, so the failure comes from writing the file and not from
    // creating the folder.
    ASSERT_TRUE(QDir().mkpath(folder()));
    {
        // 64 KiB of text cannot fit in 1024 bytes, so writing breaks off partway. The limit ends
        // with this block and does not affect the steps after it.
        const test::FileSizeLimit full(1024);
        EXPECT_THROW(points.create(RestorePointReason::ClearDatabases), BackupError);
    }
    // Hidden files are included so that a leftover temporary file would be seen too.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());

    store().setText(QStringLiteral("roto"), "\xC3\x28"); // not UTF-8: no backup can hold it
    EXPECT_THROW(points.create(RestorePointReason::DemoRemoval), BackupError);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ServicesRestorePoints, RestoreKeepsThePreviousContentsInAPoint) {
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("alumnos"), kAlumnos)
                      .setBool(QStringLiteral("settings_auto_sync_enabled"), false));
    // Holds the student and the switch, neither of which is in the backup below.
    const auto old = test::snapshot(store());
    BackupContents backup;
    backup.created = moment(0);
    backup.entries.push_back({QStringLiteral("grupos"), kGrupos});
    backup.entries.push_back({QStringLiteral("contador"), qint64(3)});

    const RestorePoint point = points.restore(backup, CloudRemovals::StayInCloud, moment(30));

    EXPECT_EQ(point.reason, RestorePointReason::BackupRestore);
    // The restored store equals the backup exactly: keys missing from the backup are removed, not
    // merged.
    const std::map<QString, StoreValue> restored{{QStringLiteral("contador"), qint64(3)},
                                                 {QStringLiteral("grupos"), kGrupos}};
    EXPECT_EQ(test::snapshot(store()), restored);
    // Restoring the point gives the old store back.
    points.restore(BackupService::readFile(point.filePath), CloudRemovals::StayInCloud, moment(31));
    EXPECT_EQ(test::snapshot(store()), old);
    // The second restore made a point as well, at minute 31.
    EXPECT_EQ(points.list().size(), 2);
}

TEST_F(ServicesRestorePoints, ListShowsOnlyRestorePointsNewestFirst) {
    EXPECT_TRUE(points.list().isEmpty()); // no folder yet
    const RestorePoint older = points.create(RestorePointReason::ClearDatabases, moment(1));
    const RestorePoint newer = points.create(RestorePointReason::DemoRemoval, moment(2));
    // One has a different name, one the right beginning but no readable date, one the name of
    // another kind of backup, and the last a full point name with ".tmp" after it.
    for (const char* foreign : {"notas.json", "punto-raro.json", "tavoru-respaldo-2026-12-14.json",
                                "punto-2026-12-14_10-09-00-000_descarga-nube.json.tmp"}) {
        QFile file(folder() + QLatin1Char('/') + QString::fromUtf8(foreign));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    // A directory with a valid point name, later than both real points: were it listed, it would
    // come first.
    ASSERT_TRUE(QDir(folder()).mkdir(restorePointFileName(moment(9), RestorePointReason::CloudDownload)));

    const QList<RestorePoint> listed = points.list();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).filePath, newer.filePath);
    EXPECT_EQ(listed.at(0).reason, RestorePointReason::DemoRemoval);
    EXPECT_EQ(listed.at(0).created, moment(2));
    EXPECT_EQ(listed.at(0).sizeBytes, QFileInfo(newer.filePath).size());
    EXPECT_EQ(listed.at(1).filePath, older.filePath);
    EXPECT_EQ(listed.at(1).reason, RestorePointReason::ClearDatabases);
}

} // namespace
} // namespace tavoru

/*
 * Keeps full backups of the store in one folder and recognises them by file name alone, with no
 * separate index. Creating a point writes the file and then deletes surplus ones; listing parses
 * the names back into points, and removing all of them works from that list. Restoring first
 * creates a point of the current data. A failed write throws BackupError, while a failed deletion
 * is only logged.
 */
#include "RestorePointService.h"

#include "Diagnostics.h"
#include "KeyValueStore.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

namespace tavoru {

namespace {

[[noreturn]] void failToCreate(const QString& reason) {
    // One sentence: the reason follows in lower case.
    const QString lowered = reason.isEmpty() ? reason : reason.front().toLower() + reason.mid(1);
    throw BackupError(QStringLiteral("No se pudo crear el punto de restauración: %1").arg(lowered));
}

} // namespace

RestorePointService::RestorePointService(KeyValueStore& store, QString folder)
    : m_store(store)
    , m_folder(std::move(folder)) {}

QString RestorePointService::folderFor(const KeyValueStore& store) {
    // The store's file name is dropped: "/datos/a.db" gives "/datos/respaldos".
    return QFileInfo(store.filePath()).absolutePath() + QStringLiteral("/respaldos");
}

RestorePoint RestorePointService::create(RestorePointReason reason, const QDateTime& now) {
    if (!makePrivateDir(m_folder))
        failToCreate(QStringLiteral("no se pudo crear la carpeta %1.").arg(m_folder));
    const QString fileName = restorePointFileName(now, reason);
    const QString filePath = QDir(m_folder).filePath(fileName);
    // These three failures all leave as BackupError, so the caller handles one type. Rotation is
    // then not reached, and a failed attempt deletes no older point.
    try {
        BackupService::createBackup(m_store, filePath, now);
    } catch (const BackupError& error) {
        failToCreate(error.message());
    } catch (const StoreError& error) {
        // The store's own text (SQLite's, in English) is for the log.
        reportWarning(QStringLiteral("No se pudo crear el punto de restauración: %1")
                          .arg(QString::fromUtf8(error.what())));
        failToCreate(QStringLiteral("no se pudieron leer los datos del almacén local."));
    } catch (const std::bad_alloc&) {
        failToCreate(QStringLiteral("no hay memoria suficiente para copiar los datos locales."));
    }

    // Rotation only tidies up: a point that cannot be deleted costs disk space, never the operation.
    const QStringList names = QDir(m_folder).entryList(QDir::Files);
    // Runs only once the new file is written, so no old point is given up for one that does not
    // exist.
    for (const QString& old : restorePointsToDelete(names, fileName, kKeep)) {
        if (!QFile::remove(QDir(m_folder).filePath(old)))
            reportWarning(QStringLiteral("No se pudo borrar el punto de restauración antiguo %1")
                              .arg(QDir(m_folder).filePath(old)));
    }
    return RestorePoint{filePath, now, reason, QFileInfo(filePath).size()};
}

QList<RestorePoint> RestorePointService::list() const {
    QList<RestorePoint> points;
    // A folder that does not exist yet yields no entries, so the list is simply empty.
    for (const QFileInfo& file : QDir(m_folder).entryInfoList(QDir::Files)) {
        if (const auto name = parseRestorePointFileName(file.fileName()))
            points.append(RestorePoint{file.filePath(), name->created, name->reason, file.size()});
    }
    std::sort(points.begin(), points.end(), [](const RestorePoint& a, const RestorePoint& b) {
        if (a.created != b.created)
            return a.created > b.created;
        // Points with the same time are ordered by path, which keeps the order the same on every
        // call.
        return a.filePath > b.filePath;
    });
    return points;
}

void RestorePointService::removeAll() {
    // Going through list() leaves files with other names alone, and one failed deletion does not
    // stop the rest.
    for (const RestorePoint& point : list()) {
        if (!QFile::remove(point.filePath))
            reportWarning(
                QStringLiteral("No se pudo borrar el punto de restauración %1").arg(point.filePath));
    }
}

RestorePoint RestorePointService::restore(const BackupContents& contents, CloudRemovals removals,
                                          const QDateTime& now) {
    // Must come before the restore: if it throws, the store has not been touched. Its rotation may
    // delete the very file that `contents` was read from, which does no harm because the contents
    // are already parsed.
    RestorePoint before = create(RestorePointReason::BackupRestore, now);
    BackupService::restoreContents(m_store, contents, removals);
    return before;
}

} // namespace tavoru

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavoru {

// What a restore point was written before.
enum class RestorePointReason { CloudDownload, ClearDatabases, DemoRemoval, BackupRestore, SyncConflict };

// The moment and reason a restore point's file name carries.
struct RestorePointName {
    QDateTime created; // local time, to the millisecond
    RestorePointReason reason;
    bool operator==(const RestorePointName&) const = default;
};

// "punto-2026-12-14_22-31-04-123_descarga-nube.json": the local moment (so the folder sorts by
// date) and the reason ("descarga-nube", "borrado-local", "demo-removida", "restauracion", "conflicto-nube").
QString restorePointFileName(const QDateTime& created, RestorePointReason reason);
// The moment and reason of a restore point's file name; none for any other name.
std::optional<RestorePointName> parseRestorePointFileName(const QString& fileName);

// How the settings list names the reason: "Antes de descargar desde la nube",
// "Antes de borrar las bases de datos locales", "Antes de remover la escuela demo",
// "Antes de restaurar un respaldo".
QString restorePointReasonLabel(RestorePointReason reason);

// The restore points among `fileNames` to delete so that only the newest `keep` remain (at least
// one is always kept, whatever `keep` says). Names that are not restore points are never chosen;
// `justWritten` is always kept, even when a clock set back makes it look older than the others.
// Newest means the later moment; equal moments are ordered by name.
QStringList restorePointsToDelete(const QStringList& fileNames, const QString& justWritten, int keep);

} // namespace tavoru

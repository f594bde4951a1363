#pragma once

#include <QByteArray>
#include <QString>

namespace tavoru {

// The data folder holds minors' personal data (CURP): it and everything in it are readable by the
// user alone (folders 0700, files 0600). A platform seam: file modes in PrivateFiles_posix.cpp; on
// Windows an owner-only DACL, not written yet (docs/windows.md, "Private files").

// Creates the folder (and missing parents) and makes it owner-only. False when it cannot be made.
bool makePrivateDir(const QString& dir);
// Makes the folder and everything below it owner-only (files and folders made by an earlier
// version with the default mode).
void restrictTreeToOwner(const QString& dir);
// Creates the file owner-only when missing (so it is never readable by others, not even for a
// moment) and makes an existing one owner-only. False when it cannot be created.
bool preparePrivateFile(const QString& path, QString* error = nullptr);
// Replaces the file's content in one step (a temporary file renamed over it), owner-only.
// False, with `error` set, when it cannot be written; the old content is then unchanged.
bool writePrivateFile(const QString& path, const QByteArray& content, QString* error = nullptr);

} // namespace tavoru

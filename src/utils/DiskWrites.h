#pragma once

#include <QByteArray>

class QFileDevice;

namespace tavoru {

// Writes whose failures must be told apart (a full disk from anything else) and files that must be on
// the disk before they take their final name. Callers see only a C library error number (0 on
// success). A platform seam: write(2)/fsync(2) in DiskWrites_posix.cpp, WriteFile/FlushFileBuffers in
// DiskWrites_win.cpp (docs/windows.md).

// Writes all of `bytes` at the file's position, straight to the system (no Qt buffer in between).
// A write the system accepts none of without an error is reported as ENOSPC.
int writeFully(QFileDevice& file, const QByteArray& bytes);

// Pushes what was written to `file` to the disk itself, past the system's cache.
int syncToDisk(QFileDevice& file);

// Whether the system's error number means there is no room: a full disk, a file-size limit or a
// spent quota.
bool isNoSpaceError(int systemError);

} // namespace tavoru

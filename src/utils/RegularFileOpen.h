#pragma once

#include "BoundedFile.h"

class QFile;

namespace tavoru {

// Opens `path` for reading into `file` only when it is a regular file on a disk, never waiting on
// it; the system's own text goes to `systemError`. A platform seam: open(2) with O_NONBLOCK and
// fstat(2) in RegularFileOpen_posix.cpp, GetFileType in RegularFileOpen_win.cpp (docs/windows.md).
BoundedFileRead::Problem openRegularFile(const QString& path, QFile& file, QString& systemError);

} // namespace tavoru

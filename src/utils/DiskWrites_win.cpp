#include "DiskWrites.h"

#include <QFileDevice>

#include <algorithm>
#include <cerrno>

#include <io.h>
// std::min below, not the macro.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tavoru {

namespace {

// The native handle under Qt's descriptor: WriteFile and FlushFileBuffers on it bypass the C
// runtime, whose descriptors may translate line ends.
HANDLE nativeHandle(QFileDevice& file) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
}

// Callers compare and print the C library's error numbers; a full disk or quota must read as such.
int errnoOfLastError() {
    switch (::GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    default:
        return EIO;
    }
}

} // namespace

int writeFully(QFileDevice& file, const QByteArray& bytes) {
    if (!file.flush())
        return EIO;
    const HANDLE handle = nativeHandle(file);
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, data, chunk, &written, nullptr))
            return errnoOfLastError();
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

int syncToDisk(QFileDevice& file) {
    if (!file.flush())
        return file.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
    const HANDLE handle = nativeHandle(file);
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    return ::FlushFileBuffers(handle) ? 0 : errnoOfLastError();
}

} // namespace tavoru

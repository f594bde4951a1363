#include "DiskWrites.h"

#include <QFileDevice>

#include <cerrno>
#include <unistd.h>

namespace tavoru {

int writeFully(QFileDevice& file, const QByteArray& bytes) {
    if (!file.flush())
        return EIO;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file.handle(), data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

int syncToDisk(QFileDevice& file) {
    if (!file.flush())
        return file.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
    return ::fsync(file.handle()) == 0 ? 0 : errno;
}

} // namespace tavoru

#include "RegularFileOpen.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavoru {

BoundedFileRead::Problem openRegularFile(const QString& path, QFile& file, QString& systemError) {
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of hanging; the type is
    // then checked on the opened descriptor, so a file swapped after a path check is caught too.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        systemError = QString::fromLocal8Bit(strerror(errno));
        return BoundedFileRead::Problem::CannotOpen;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return BoundedFileRead::Problem::NotRegular;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        systemError = file.errorString();
        return BoundedFileRead::Problem::CannotOpen;
    }
    return BoundedFileRead::Problem::None;
}

} // namespace tavoru

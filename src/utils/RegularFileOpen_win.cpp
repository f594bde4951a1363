#include "RegularFileOpen.h"

#include <QFile>
#include <QFileInfo>

#include <io.h>
#include <windows.h>

namespace tavoru {

BoundedFileRead::Problem openRegularFile(const QString& path, QFile& file, QString& systemError) {
    // A folder cannot be opened as a file here; say what it is rather than that it failed.
    if (QFileInfo(path).isDir())
        return BoundedFileRead::Problem::NotRegular;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        systemError = file.errorString();
        return BoundedFileRead::Problem::CannotOpen;
    }
    // Device names (CON, NUL, COM1) and pipes open like files; the type is checked on the opened
    // handle, so a file swapped after a path check is caught too.
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK) {
        file.close();
        return BoundedFileRead::Problem::NotRegular;
    }
    return BoundedFileRead::Problem::None;
}

} // namespace tavoru

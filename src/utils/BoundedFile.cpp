#include "BoundedFile.h"

#include "RegularFileOpen.h"

#include <QFile>

namespace tavoru {

namespace {

BoundedFileRead problem(BoundedFileRead::Problem kind, QString systemError = {}) {
    BoundedFileRead result;
    result.problem = kind;
    result.systemError = std::move(systemError);
    return result;
}

} // namespace

BoundedFileRead readRegularFile(const QString& path, qint64 maxBytes) {
    QFile file;
    QString systemError;
    if (const auto opened = openRegularFile(path, file, systemError);
        opened != BoundedFileRead::Problem::None)
        return problem(opened, systemError);
    if (file.size() > maxBytes)
        return problem(BoundedFileRead::Problem::TooLarge);
    // Counted as read: a file that grows while it is read is still stopped at the cap.
    BoundedFileRead result;
    result.bytes.reserve(qsizetype(file.size()));
    char chunk[64 * 1024];
    for (;;) {
        const qint64 read = file.read(chunk, sizeof chunk);
        if (read < 0)
            return problem(BoundedFileRead::Problem::ReadFailed, file.errorString());
        if (read == 0)
            break;
        if (result.bytes.size() + read > maxBytes)
            return problem(BoundedFileRead::Problem::TooLarge);
        result.bytes.append(chunk, read);
    }
    return result;
}

} // namespace tavoru

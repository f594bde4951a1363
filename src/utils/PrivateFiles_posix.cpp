#include "PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavoru {

namespace {

constexpr auto kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kDirMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

bool makePrivateDir(const QString& dir) {
    if (!QDir().mkpath(dir))
        return false;
    // Ignored where the file system has no modes (a FAT memory stick).
    QFile::setPermissions(dir, kDirMode);
    return true;
}

void restrictTreeToOwner(const QString& dir) {
    QFile::setPermissions(dir, kDirMode);
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            continue;
        QFile::setPermissions(entry.filePath(), entry.isDir() ? kDirMode : kFileMode);
    }
}

bool preparePrivateFile(const QString& path, QString* error) {
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly, kFileMode)) {
            if (error)
                *error = file.errorString();
            return false;
        }
    }
    QFile::setPermissions(path, kFileMode);
    return true;
}

bool writePrivateFile(const QString& path, const QByteArray& content, QString* error) {
    // QSaveFile gives its new file the mode of the file it replaces.
    const bool existed = QFile::exists(path);
    if (!preparePrivateFile(path, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        // The empty placeholder made above would pass for a file that was written.
        if (!existed)
            QFile::remove(path);
        return false;
    }
    QFile::setPermissions(path, kFileMode);
    return true;
}

} // namespace tavoru

#include "AtomicOutput.h"

#include "Diagnostics.h"
#include "RegisterFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <exception>

namespace tavoru {

namespace {

XlsxRegisterResult failure(const QString& reason) {
    const QString message = QStringLiteral("Error al exportar: ") + reason;
    reportWarning(message);
    return {std::nullopt, message};
}

} // namespace

XlsxRegisterResult writeDocumentAtomically(const QString& folder, const QString& fileName,
                                           const DocumentWriter& write) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return failure(QStringLiteral("no se pudo crear la carpeta ") + folder);
    const std::optional<QString> target =
        firstFreePath(folder, fileName, [](const QString& path) { return QFileInfo::exists(path); });
    if (!target)
        return failure(QStringLiteral("no hay un nombre de archivo libre para ") + fileName);

    // The document is built beside its final name so the rename below is a single step on one disk.
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".Registro-XXXXXX.") +
                                              QFileInfo(fileName).suffix() + QStringLiteral(".part")));
    if (!temp.open())
        return failure(QStringLiteral("no se puede escribir en la carpeta ") + folder + QStringLiteral(": ") +
                       temp.errorString());
    try {
        write(temp);
    } catch (const std::exception& error) {
        return failure(QString::fromUtf8(error.what()));
    }
    // A writer that streams into the device only learns of a full disk here.
    if (temp.isOpen() && (!temp.flush() || temp.error() != QFileDevice::NoError))
        return failure(QStringLiteral("no se pudo escribir ") + *target + QStringLiteral(": ") +
                       temp.errorString());
#ifdef Q_OS_UNIX
    // On disk before it takes its name: a power cut after the rename cannot leave an empty register.
    if (temp.isOpen() && ::fsync(temp.handle()) != 0)
        return failure(QStringLiteral("no se pudo escribir ") + *target);
#endif
    // A temporary file is private to its owner; the register is an ordinary document.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // QFile::rename refuses an existing target, so a file that appeared meanwhile is kept intact.
    if (!temp.rename(*target))
        return failure(QStringLiteral("no se pudo guardar ") + *target + QStringLiteral(": ") +
                       temp.errorString());
    temp.setAutoRemove(false);
    return {target, QString()};
}

} // namespace tavoru

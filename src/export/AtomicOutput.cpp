#include "AtomicOutput.h"

#include "Diagnostics.h"
#include "DiskWrites.h"
#include "FinishedFileCheck.h"
#include "RegisterFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <exception>

namespace tavoru {

namespace {

// "el registro" / "el reporte", and the plural without article.
QString singular(SavedDocument document) {
    return document == SavedDocument::reporte ? QStringLiteral("el reporte") : QStringLiteral("el registro");
}
QString plural(SavedDocument document) {
    return document == SavedDocument::reporte ? QStringLiteral("reportes") : QStringLiteral("registros");
}

XlsxRegisterResult failure(const QString& sentence, const QString& detail) {
    reportWarning(QStringLiteral("Documento no guardado: ") + detail);
    return {std::nullopt, sentence};
}

QString otherMessage(const QString& folder, SavedDocument document) {
    return QStringLiteral("No se pudo guardar %1 en la carpeta %2.")
        .arg(singular(document), QDir::toNativeSeparators(folder));
}

XlsxRegisterResult failure(ExportProblem problem, const QString& folder, SavedDocument document,
                           const QString& detail) {
    return failure(problem == ExportProblem::noSpace ? noSpaceMessage(document)
                                                     : otherMessage(folder, document),
                   detail);
}

XlsxRegisterResult systemFailure(int error, const QString& folder, SavedDocument document,
                                 const QString& what) {
    return failure(problemOfSystemError(error), folder, document,
                   what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

ExportProblem problemOfSystemError(int error) {
    return isNoSpaceError(error) ? ExportProblem::noSpace : ExportProblem::other;
}

void writeAll(QTemporaryFile& file, const QByteArray& bytes) {
    if (const int error = writeFully(file, bytes))
        throw ExportError(problemOfSystemError(error), std::string("write: ") + std::strerror(error));
}

QString noSpaceMessage(SavedDocument document) {
    return QStringLiteral("No hay espacio suficiente en el disco para guardar %1.").arg(singular(document));
}

XlsxRegisterResult writeDocumentAtomically(const QString& folder, const QString& fileName,
                                           ExportFormat format, const DocumentWriter& write,
                                           SavedDocument document) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return failure(QStringLiteral("No se pudo crear la carpeta %1 para guardar %2.")
                           .arg(QDir::toNativeSeparators(folder), singular(document)),
                       QStringLiteral("mkpath ") + folder);
    const std::optional<QString> target =
        firstFreePath(folder, fileName, [](const QString& path) { return QFileInfo::exists(path); });
    if (!target)
        return failure(QStringLiteral("Ya hay demasiados %1 llamados %2 en la carpeta %3.")
                           .arg(plural(document), fileName, QDir::toNativeSeparators(folder)),
                       QStringLiteral("no free name for ") + fileName);

    // The document and every temporary file of its writer live beside its final name, so the space
    // they need is checked where the register goes and the rename below is a single step on one disk.
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".Registro-XXXXXX.") +
                                              QFileInfo(fileName).suffix() + QStringLiteral(".part")));
    errno = 0;
    if (!temp.open())
        return systemFailure(errno, folder, document,
                             QStringLiteral("temporary file: ") + temp.errorString());
    std::optional<qint64> produced;
    try {
        produced = write(temp);
    } catch (const ExportError& error) {
        return failure(error.problem(), folder, document, QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        return failure(ExportProblem::other, folder, document, QString::fromUtf8(error.what()));
    }
    // A writer that writes by path leaves the temporary file closed; QTemporaryFile still holds it and
    // reopens the same file.
    if (!temp.isOpen() && !temp.open())
        return failure(ExportProblem::other, folder, document,
                       QStringLiteral("reopen: ") + temp.errorString());
    // On disk before it takes its name: a power cut after the rename cannot leave an empty register.
    if (const int error = syncToDisk(temp))
        return systemFailure(error, folder, document, QStringLiteral("fsync"));
    // A failed write inside a library can go unreported; the file itself shows it.
    if (const std::optional<FileCheckProblem> problem = checkFinishedFile(temp.fileName(), format, produced))
        return failure(problem->defect == FileDefect::cut ? ExportProblem::noSpace : ExportProblem::other,
                       folder, document, QStringLiteral("check: ") + problem->detail);
    // A temporary file is private to its owner; the register is an ordinary document.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // QFile::rename refuses an existing target, so a file that appeared meanwhile is kept intact.
    errno = 0;
    if (!temp.rename(*target))
        return systemFailure(errno, folder, document,
                             QStringLiteral("rename to ") + *target + QStringLiteral(": ") +
                                 temp.errorString());
    temp.setAutoRemove(false);
    return {target, QString()};
}

} // namespace tavoru

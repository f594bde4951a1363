#include "RegisterFileName.h"

namespace tavoru {

QString registerFileName(const QString& grupoNombre, int trimestre, ExportFormat formato) {
    QString grupo = grupoNombre;
    for (QChar& c : grupo) {
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return QStringLiteral("Registro_") + grupo + QStringLiteral("_T") + QString::number(trimestre) +
           QLatin1Char('.') + fileExtension(formato);
}

QString registerFolder(const std::optional<QString>& carpetaDestino, const QString& downloadsFolder,
                       const QString& documentsFolder) {
    if (carpetaDestino && !carpetaDestino->isEmpty())
        return *carpetaDestino;
    return downloadsFolder.isEmpty() ? documentsFolder : downloadsFolder;
}

std::optional<QString> firstFreePath(const QString& folder, const QString& fileName,
                                     const std::function<bool(const QString&)>& exists) {
    const QString plain = folder + QLatin1Char('/') + fileName;
    if (!exists(plain))
        return plain;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    for (int counter = 1; counter <= kMaxFileNameCounter; ++counter) {
        const QString path =
            folder + QLatin1Char('/') + base + QStringLiteral(" (%1)").arg(counter) + extension;
        if (!exists(path))
            return path;
    }
    return std::nullopt;
}

} // namespace tavoru

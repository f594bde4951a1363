#include "RegisterFileName.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tavoru {

namespace {

// Characters no file name should hold: those Windows forbids, and control characters (a line break
// or a NUL pasted into the group's letter), which systems refuse or show as garbage.
bool illegalInFileName(QChar c) {
    return QStringView(u"\\/:*?\"<>|").contains(c) || c.category() == QChar::Other_Control;
}

// The longest start of `text` of at most `maxUnits` UTF-16 units and `maxBytes` UTF-8 bytes, cut between
// two characters as a reader sees them.
QString leftWithin(const QString& text, qsizetype maxUnits, qsizetype maxBytes) {
    if (text.size() <= maxUnits && text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(std::min(text.size(), maxUnits));
    qsizetype cut = graphemes.isAtBoundary() ? graphemes.position() : graphemes.toPreviousBoundary();
    while (cut > 0 && QStringView(text).left(cut).toUtf8().size() > maxBytes)
        cut = graphemes.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, cut));
}

// prefix + `nombre` (its unsafe characters replaced by "_", cut to fit the limits) + suffix + "." +
// extension.
QString fileNameWithin(const QString& prefix, const QString& nombre, const QString& suffix,
                       const QString& extension) {
    QString safe = nombre;
    for (QChar& c : safe) {
        if (illegalInFileName(c))
            c = QLatin1Char('_');
    }
    const qsizetype fixedUnits = prefix.size() + suffix.size();
    safe = leftWithin(safe, kMaxRegisterBaseNameLength - fixedUnits, kMaxRegisterBaseNameBytes - fixedUnits);
    return prefix + safe + suffix + QLatin1Char('.') + extension;
}

} // namespace

QString registerFileName(const QString& grupoNombre, int trimestre, ExportFormat formato) {
    return fileNameWithin(QStringLiteral("Registro_"), grupoNombre,
                          QStringLiteral("_T") + QString::number(trimestre), fileExtension(formato));
}

QString parentsReportFileName(const QString& grupoNombre, int trimestre,
                              const std::optional<QString>& alumnoNombre) {
    const QString nombre = alumnoNombre ? grupoNombre + QLatin1Char('_') + *alumnoNombre : grupoNombre;
    return fileNameWithin(QStringLiteral("Reporte_padres_"), nombre,
                          QStringLiteral("_T") + QString::number(trimestre), QStringLiteral("pdf"));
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

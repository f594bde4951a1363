/*
 * Asks for a folder, checks that it exists and is writable, and returns its absolute path or
 * nothing.
 */
#include "ExportFolder.h"

#include "AppScope.h"
#include "DialogService.h"
#include "SnackBar.h"

#include <QFileInfo>

namespace tavoru {

std::optional<QString> chooseExportFolder(AppScope& scope, QWidget* parent, const QString& initial) {
    const std::optional<QString> chosen = scope.dialogs().chooseFolder(parent, initial);
    if (!chosen)
        return std::nullopt;
    const QFileInfo info(*chosen);
    // A missing folder fails isDir and gets the "no existe" text; an existing one that refuses
    // writes gets the other. Cancelling returned earlier, so it shows no message.
    if (!info.isDir() || !info.isWritable()) {
        const QString problem = info.isDir() ? QStringLiteral("no se puede escribir en ") + *chosen
                                             : QStringLiteral("no existe la carpeta ") + *chosen;
        scope.snackBar().showMessage(QStringLiteral("Error al seleccionar carpeta: ") + problem,
                                     SnackKind::Error);
        return std::nullopt;
    }
    return info.absoluteFilePath();
}

} // namespace tavoru

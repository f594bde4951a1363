#include "SavedInFolderMessage.h"

#include "DialogService.h"
#include "SnackBar.h"

#include <QDir>

namespace tavoru {

void showSavedInFolder(SnackBar& snackBar, DialogService& dialogs, const QString& text,
                       const QString& folder) {
    // Both outlive the message: the dialog service is the process's, the snack bar the window's.
    snackBar.showMessage(
        text, SnackKind::Success, QStringLiteral("Abrir carpeta"), [&snackBar, &dialogs, folder] {
            if (!dialogs.openFolder(folder)) {
                snackBar.showMessage(
                    QStringLiteral("No se pudo abrir la carpeta %1.").arg(QDir::toNativeSeparators(folder)),
                    SnackKind::Error);
            }
        });
}

} // namespace tavoru

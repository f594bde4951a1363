#pragma once

#include <QString>

namespace tavoru {

class DialogService;
class SnackBar;

// The green message after a file was saved in `folder` (an export, a backup), offering "Abrir
// carpeta": the folder opens in the system's file manager, or a red message says it could not.
void showSavedInFolder(SnackBar& snackBar, DialogService& dialogs, const QString& text,
                       const QString& folder);

} // namespace tavoru

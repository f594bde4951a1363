/*
 * Decides whether signing out needs the teacher's answer, then carries out the chosen path.
 * signOutTeacher packs its arguments into a SignOutSteps and counts the changes waiting for
 * upload; with some waiting, the dialog's choice selects a step. Upload, backup and discard lead
 * to finish() when they succeed and to stay() when they fail or are declined. finish() clears the
 * local data first and ends the backend session last.
 */
#include "SignOut.h"

#include "AppScope.h"
#include "Async.h"
#include "BackupFileTexts.h"
#include "BackupService.h"
#include "DialogService.h"
#include "Services.h"
#include "SettingsTexts.h"
#include "SignOutDialog.h"
#include "SnackBar.h"
#include "SupabaseClient.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace tavoru {

namespace {

// The arguments of one sign-out and the steps that share them. Copies live on in callbacks that
// run after signOutTeacher has returned: `scope` is a reference, so the AppScope must outlive
// them, while `context` turns null when its widget is destroyed.
struct SignOutSteps {
    AppScope& scope;
    QPointer<QWidget> context;
    QString clearFailurePrefix;
    std::function<void(std::exception_ptr)> then;
    std::function<void()> stayed;

    // `stayed` is optional, and calling an empty std::function would throw.
    void stay() const {
        if (stayed && context)
            stayed();
    }

    // Clears the teacher's data, then ends the backend session.
    void finish() const {
        // The widget can be destroyed while an upload runs; nothing is cleared then and the
        // session is left as it was.
        if (!context)
            return;
        Services& services = scope.services();
        try {
            services.preferences.clearAllUserData();
            services.restorePoints.removeAll();
        } catch (const std::exception& error) {
            scope.snackBar().showMessage(clearFailurePrefix + QString::fromUtf8(error.what()),
                                         SnackKind::Error);
            stay();
            return;
        }
        // Reached only after both clearing calls returned without an exception. `then` gets null
        // or the backend's failure; either way the local data is already gone.
        runTask(
            context.data(), services.backend.signOut(), [then = then] { then(nullptr); },
            [then = then](const std::exception_ptr& error) { then(error); });
    }

    void upload() const {
        scope.snackBar().showMessage(QStringLiteral("Subiendo tus cambios a la nube..."));
        // The SignOutSteps in signOutTeacher is a local that is gone when the upload answers, so
        // the callbacks keep a copy.
        const SignOutSteps steps = *this;
        runTask(
            context.data(), scope.services().sync.uploadWhenFree(),
            [steps](bool uploaded) {
                if (uploaded) {
                    steps.finish();
                    return;
                }
                steps.uploadFailed();
            },
            [steps](const std::exception_ptr& error) {
                // The exception goes to the log; the teacher sees the same message as when the
                // upload answers false.
                qWarning().noquote() << QStringLiteral("Upload before signing out failed: ") +
                                            errorText(error);
                steps.uploadFailed();
            });
    }

    void uploadFailed() const {
        scope.snackBar().showMessage(
            QStringLiteral("No se pudieron subir tus cambios; la sesión sigue abierta. "
                           "Revisa tu conexión a internet."),
            SnackKind::Error);
        stay();
    }

    void saveBackup() const {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        const std::optional<QString> path =
            scope.dialogs().chooseSaveFile(context, QStringLiteral("Guardar respaldo"),
                                           folder + QLatin1Char('/') + backupFileName(QDate::currentDate()),
                                           QStringLiteral("Respaldo de Tavoru (*.json)"));
        if (!path) {
            stay();
            return;
        }
        // The backup must be written before finish() empties the store, so a BackupError stops
        // here with the data still in place.
        try {
            BackupService::createBackup(scope.store(), *path);
        } catch (const BackupError& error) {
            scope.snackBar().showMessage(QStringLiteral("No se pudo guardar el respaldo: ") + error.message(),
                                         SnackKind::Error);
            stay();
            return;
        }
        scope.snackBar().showMessage(
            QStringLiteral("Respaldo guardado en ") + QDir::toNativeSeparators(*path), SnackKind::Success);
        finish();
    }

    // The count taken in signOutTeacher is reused, so both questions are built from the same
    // number.
    void discard(qint64 pending) const {
        if (scope.dialogs().confirm(context, QStringLiteral("¿Cerrar sesión sin subirlos?"),
                                    signOutDiscardText(pending), QStringLiteral("Cerrar sesión"),
                                    ConfirmTone::Danger))
            finish();
        else
            stay();
    }
};

} // namespace

void signOutTeacher(AppScope& scope, QWidget* context, const QString& clearFailurePrefix,
                    std::function<void(std::exception_ptr)> then, std::function<void()> stayed) {
    const SignOutSteps steps{scope, context, clearFailurePrefix, std::move(then), std::move(stayed)};
    qint64 pending = 0;
    try {
        pending = scope.services().sync.pendingChangeCount();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Sign-out could not count the changes not in the cloud: ") +
                                    QString::fromUtf8(error.what());
    }
    if (pending <= 0) {
        steps.finish();
        return;
    }
    switch (SignOutDialog::ask(scope.dialogs(), context, pending)) {
    case SignOutChoice::Upload:
        steps.upload();
        return;
    case SignOutChoice::SaveBackup:
        steps.saveBackup();
        return;
    case SignOutChoice::Discard:
        steps.discard(pending);
        return;
    case SignOutChoice::Cancel:
        steps.stay();
        return;
    }
}

} // namespace tavoru

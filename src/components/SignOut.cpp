#include "SignOut.h"

#include "AppScope.h"
#include "Async.h"
#include "Services.h"
#include "SnackBar.h"
#include "SupabaseClient.h"

namespace tavoru {

bool signOutTeacher(AppScope& scope, QObject* context, const QString& clearFailurePrefix,
                    std::function<void(std::exception_ptr)> then) {
    Services& services = scope.services();
    try {
        services.preferences.clearAllUserData();
        services.restorePoints.removeAll();
    } catch (const std::exception& error) {
        scope.snackBar().showMessage(clearFailurePrefix + QString::fromUtf8(error.what()), SnackKind::Error);
        return false;
    }
    runTask(
        context, services.backend.signOut(), [then] { then(nullptr); },
        [then](const std::exception_ptr& error) { then(error); });
    return true;
}

} // namespace tavoru

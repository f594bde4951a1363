/*
 * Gives pending changes a last chance to upload at closing time, holding the caller in a local
 * event loop until the upload answers or the deadline passes. The result is true only if nothing
 * was pending or the upload reported success. Errors while counting or uploading are logged and
 * give false.
 */
#include "ExitPush.h"

#include "Async.h"
#include "Services.h"
#include "SignOut.h"
#include "SupabaseClient.h"

#include <QEventLoop>
#include <QTimer>

namespace tavoru {

bool pushPendingBeforeExit(Services& services, std::chrono::milliseconds deadline) {
    qsizetype pending = 0;
    try {
        pending = services.sync.pendingChangeCount();
    } catch (const std::exception& error) {
        services.logging.log(QStringLiteral("No se pudieron contar los cambios por subir al cerrar"),
                             LogLevel::warning, QString::fromUtf8(error.what()));
        return false;
    }
    if (pending == 0)
        return true;
    if (!services.backend.currentSession())
        return false;
    services.logging.log(
        QStringLiteral("Subiendo %1 cambio(s) pendiente(s) al cerrar la ventana.").arg(pending));

    QEventLoop loop;
    bool done = false;
    bool uploaded = false;
    // The loop is the timer's context, so if the upload answers first the timer dies with the loop
    // on return.
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    runTask(
        &loop, services.sync.uploadWhenFree(),
        [&](bool result) {
            done = true;
            uploaded = result;
            loop.quit();
        },
        [&](const std::exception_ptr& error) {
            // Marks the task as answered but leaves uploaded false, so the failure is not also
            // reported as a timeout.
            done = true;
            services.logging.log(QStringLiteral("La subida al cerrar falló"), LogLevel::warning,
                                 errorText(error));
            loop.quit();
        });
    // A task that ends at once has already answered before the loop would start.
    if (!done)
        loop.exec();
    if (!done)
        services.logging.log(
            QStringLiteral("La subida al cerrar no terminó a tiempo; los cambios se subirán en "
                           "la próxima sesión."),
            LogLevel::warning);
    else if (!uploaded)
        services.logging.log(
            QStringLiteral("La subida al cerrar no se completó; los cambios se subirán en la "
                           "próxima sesión."),
            LogLevel::warning);
    return done && uploaded;
}

} // namespace tavoru

/*
 * Carries one launch from its argument links to the exit code. If another instance answers, it
 * gets the links and this process ends with 0; otherwise settings, store and backend client are
 * set up in turn, and a failure in one of them ends with 1 before the main window exists. Links
 * from this command line and links received later both end in handleLinks. The long-lived objects
 * are locals of startTavoru, so they are destroyed in reverse order of declaration: the window
 * first, then the services it refers to, then client and store.
 */
#include "Startup.h"

#include "AppPaths.h"
#include "Async.h"
#include "DialogService.h"
#include "EnvFile.h"
#include "ExitPush.h"
#include "KeyValueStore.h"
#include "LoggingService.h"
#include "Services.h"
#include "SessionStore.h"
#include "SingleInstance.h"
#include "SupabaseClient.h"
#include "TavoruApp.h"
#include "TavoruApplication.h"
#include "WindowSizing.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace tavoru {

namespace {

void printLine(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Start-up waits for the stored sign-in to be restored before the first screen decides anything.
void restoreSessionAndWait(SupabaseClient& backend) {
    // A nested event loop keeps events flowing while the task runs, though startTavoru itself goes
    // no further.
    QEventLoop loop;
    bool done = false;
    // Without a stored session the task ends at once, before the loop would start.
    const auto finish = [&loop, &done] {
        done = true;
        loop.quit();
    };
    // Both outcomes call finish, so a failed restore is printed and start-up goes on instead of
    // hanging here.
    runTask(&loop, backend.restoreSession(), finish, [finish](const std::exception_ptr& error) {
        printLine(QStringLiteral("No se pudo restaurar la sesión: %1").arg(errorText(error)));
        finish();
    });
    // quit() has no effect on a loop that is not running yet, so exec() after an early finish
    // would never return.
    if (!done)
        loop.exec();
}

void handleLinks(SupabaseClient& backend, const QStringList& links) {
    for (const QString& link : links) {
        // The query of a return link carries its code and state, so the printed text leaves it
        // out.
        if (!backend.handleDeepLink(QUrl(link)))
            printLine(QStringLiteral("Enlace de retorno rechazado: %1")
                          .arg(QUrl(link).toDisplayString(QUrl::RemoveQuery)));
    }
}

void centre(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        // move() takes the corner of the frame, title bar included, so the frame rectangle is the
        // one centred.
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace

int startTavoru(TavoruApplication& app) {
    const QStringList links = SingleInstance::returnLinks(app.arguments().mid(1));
    SingleInstance instance(dataDir());
    // Runs even without links, so a plain second launch also ends here, before it opens the store.
    if (instance.forwardToRunning(links))
        return 0;

    QString problem;
    const std::optional<BackendSettings> settings = loadBackendSettings(&problem);
    if (!settings) {
        printLine(problem);
        return 1;
    }

    std::unique_ptr<KeyValueStore> store;
    try {
        store = std::make_unique<KeyValueStore>(storeFilePath());
    } catch (const std::exception& error) {
        const QString text =
            QStringLiteral("No se pudo abrir el almacén local: %1").arg(QString::fromUtf8(error.what()));
        printLine(text);
        QMessageBox::critical(nullptr, QStringLiteral("Tavoru"), text);
        return 1;
    }

    std::unique_ptr<SupabaseClient> backend;
    try {
        SupabaseClient::Options options;
        options.url = settings->url;
        options.anonKey = settings->anonKey;
        options.sessionStore = makeDefaultSessionStore(dataDir());
        options.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
        backend = std::make_unique<SupabaseClient>(std::move(options));
    } catch (const std::exception& error) {
        printLine(QStringLiteral("No se pudo iniciar el cliente del backend: %1")
                      .arg(QString::fromUtf8(error.what())));
        return 1;
    }
    restoreSessionAndWait(*backend);

    // Everything the screens use lives here, for the whole run; the window below goes first.
    Services services(*store, *backend);
    services.supportWhatsAppNumber = settings->supportWhatsAppNumber;
    services.logging.init();
    // Until this call, exceptions caught by the application object reach only the console.
    app.setLogging(&services.logging);

    if (!instance.listen())
        printLine(QStringLiteral("Aviso: otra ejecución no podrá entregar enlaces a esta ventana."));

    RestartWrapper window(services, std::make_shared<DialogService>());
    window.setWindowTitle(QStringLiteral("Tavoru"));
    window.setMinimumSize(kMinimumWindowSize);
    window.resize(initialWindowSize(primaryDisplaySize, services.logging));
    centre(window);
    SupabaseClient& client = *backend;
    // With the window as context object, the connection ends with the window at the latest.
    QObject::connect(&instance, &SingleInstance::activated, &window,
                     [&window, &client](const QStringList& received) {
                         window.showNormal();
                         window.raise();
                         window.activateWindow();
                         handleLinks(client, received);
                     });
    window.show();
    window.raise();
    window.activateWindow();
    // Runs from the event loop once exec() has started, with its own copy of the links.
    QTimer::singleShot(0, &window, [&client, links] { handleLinks(client, links); });
    const int code = app.exec();
    // The window is closed and stays so: a link arriving now does not bring it back.
    QObject::disconnect(&instance, nullptr, &window, nullptr);
    // The push may wait 15 seconds or longer, so the window disappears first.
    window.hide();
    pushPendingBeforeExit(services);
    // The application object outlives services, so it must drop its pointer to the log before this
    // function returns.
    app.setLogging(nullptr);
    return code;
}

} // namespace tavoru

/*
 * Builds the widget tree of the window in two layers. TavoruApp gives its shell the route
 * factories and pushes the first screen; RestartWrapper holds one TavoruApp at a time and replaces
 * it on restart. Services and dialogs come from outside the tree and are handed to each new one,
 * so they survive a restart.
 */
#include "TavoruApp.h"

#include "AjustesPage.h"
#include "AppScope.h"
#include "AppShell.h"
#include "AuthGate.h"
#include "CentrosTrabajoPage.h"
#include "Navigator.h"
#include "VideotecaNemPage.h"

#include <QVBoxLayout>

namespace tavoru {

TavoruApp::TavoruApp(Services& services, std::shared_ptr<DialogService> dialogs, QWidget* parent)
    : QWidget(parent)
    , m_shell(new AppShell(services, std::move(dialogs), this)) {
    setObjectName(QStringLiteral("tavoruApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
    AppScope& scope = m_shell->scope();
    // Routes hold factories, so a page is built when its factory is called.
    scope.setRoute(Route::Gate, [&scope] { return new AuthGate(scope); });
    scope.setRoute(Route::Schools, [&scope] { return new CentrosTrabajoPage(scope); });
    scope.setRoute(Route::VideoLibrary, [&scope] { return new VideotecaNemPage(scope); });
    scope.setRoute(Route::Settings, [&scope] { return new AjustesPage(scope); });
    m_shell->navigator().push(new AuthGate(scope));
}

RestartWrapper::RestartWrapper(Services& services, std::shared_ptr<DialogService> dialogs, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_dialogs(std::move(dialogs)) {
    setObjectName(QStringLiteral("restartWrapper"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first tree is built like later ones, so the layout must exist by now; generation() is
    // then 1, and 2 after one restart.
    restart();
}

void RestartWrapper::restart() {
    // Null only on the call from the constructor.
    if (m_app) {
        layout()->removeWidget(m_app);
        // Deleted once control is back in the event loop: a restart may be asked for from inside
        // one of the old tree's own handlers.
        m_app->hide();
        m_app->deleteLater();
    }
    m_app = new TavoruApp(m_services, m_dialogs, this);
    layout()->addWidget(m_app);
    ++m_generation;
}

// The search starts at the widget itself, so a wrapper finds itself; a null widget gives null.
RestartWrapper* RestartWrapper::of(QWidget* widget) {
    for (QWidget* current = widget; current; current = current->parentWidget()) {
        if (auto* wrapper = qobject_cast<RestartWrapper*>(current))
            return wrapper;
    }
    return nullptr;
}

} // namespace tavoru

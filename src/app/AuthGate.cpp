/*
 * Swaps a single child page according to the sign-in state and the result of a profile check. Auth
 * events and finished checks only change the flags and the outcome; redraw then asks wantedView
 * which page those imply and replaces the current one if it differs. A signed-in user without an
 * outcome triggers a check, which ends in finishProfileCheck whether the fetch succeeds or fails.
 * State must therefore be updated before redraw is called.
 */
#include "AuthGate.h"

#include "AppScope.h"
#include "Async.h"
#include "BusyIndicator.h"
#include "DashboardPage.h"
#include "LoginPage.h"
#include "PerfilSetupPage.h"
#include "Services.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "UpdatePasswordPage.h"
#include "Widgets.h"

#include <QDebug>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// Once per sign-in, in the background: the other computer's changes come down and this one's go up.
void startUpload(AppScope& scope) {
    // Both callbacks are empty, so a failed sync shows nothing here and does not hold up the
    // dashboard.
    runTask(
        &scope, scope.services().sync.syncNow(), [](const SyncReport&) {}, [](const std::exception_ptr&) {});
}

} // namespace

AuthGate::AuthGate(AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("authGate"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    SupabaseClient& client = m_scope.services().backend;
    connect(&client, &SupabaseClient::authStateChanged, this, &AuthGate::onAuthEvent);
    connect(&client, &SupabaseClient::returnLinkFailed, this, [this](const QString& message, const QString&) {
        m_scope.snackBar().showMessage(
            message.isEmpty() ? QStringLiteral("No se pudo completar el inicio de sesión") : message,
            SnackKind::Error);
    });
    if (client.currentUser())
        startProfileCheck();
    // Needed for the login page when nobody is signed in; after startProfileCheck it finds the
    // view unchanged and does nothing.
    redraw();
}

void AuthGate::onAuthEvent(AuthEvent event) {
    if (event == AuthEvent::PasswordRecovery) {
        m_recovery = true;
        redraw();
        return;
    }
    if (m_scope.services().backend.currentUser()) {
        // Further events during a session must not start a second check, which would bring back
        // the busy page and sync again.
        if (!m_outcome && !m_checking)
            startProfileCheck();
        return;
    }
    // Forgets the outcome so that the next sign-in gets a check of its own.
    m_outcome.reset();
    m_checking = false;
    redraw();
}

ProfileCheckOutcome AuthGate::outcomeFromProfile(Services& services, std::optional<PerfilMaestro> perfil) {
    // Settled before the local writes, so a failure to store the profile is logged but does not
    // alter the answer. Missing is remembered too, for outcomeWhenOffline to find.
    const ProfileCheckOutcome outcome = perfil ? ProfileCheckOutcome::Ready : ProfileCheckOutcome::Missing;
    try {
        if (perfil) {
            if (perfil->genero.isEmpty())
                perfil->genero = QString(PreferencesService::kDefaultGenero);
            services.profile.storeLocally(*perfil);
        }
        services.preferences.saveProfileCheckOutcome(outcome);
    } catch (const std::exception& error) {
        qWarning() << "Profile cache not written:" << error.what();
    }
    return outcome;
}

ProfileCheckOutcome AuthGate::outcomeWhenOffline(PreferencesService& preferences) {
    try {
        // Only a remembered Missing leads to the set-up page; any other value, or a failed read,
        // lets the teacher in.
        if (preferences.getProfileCheckOutcome() == ProfileCheckOutcome::Missing)
            return ProfileCheckOutcome::Missing;
    } catch (const std::exception& error) {
        qWarning() << "Remembered profile check unreadable:" << error.what();
    }
    return ProfileCheckOutcome::Ready;
}

void AuthGate::startProfileCheck() {
    m_checking = true;
    redraw();
    runTask(
        this, m_scope.services().profile.fetchCurrent(),
        [this](const std::optional<PerfilMaestro>& perfil) {
            finishProfileCheck(outcomeFromProfile(m_scope.services(), perfil));
        },
        [this](const std::exception_ptr& error) {
            qWarning() << "Profile check failed:" << errorText(error);
            finishProfileCheck(outcomeWhenOffline(m_scope.services().preferences));
        });
}

void AuthGate::finishProfileCheck(ProfileCheckOutcome outcome) {
    if (outcome == ProfileCheckOutcome::Ready)
        startUpload(m_scope);
    m_outcome = outcome;
    m_checking = false;
    redraw();
}

AuthGate::View AuthGate::wantedView() const {
    // The order is the priority: recovery wins even with a session open, and the outcome is read
    // only once it is known to exist.
    if (m_recovery)
        return View::UpdatePassword;
    if (!m_scope.services().backend.currentSession())
        return View::Login;
    if (m_checking || !m_outcome)
        return View::Busy;
    return *m_outcome == ProfileCheckOutcome::Missing ? View::PerfilSetup : View::Dashboard;
}

void AuthGate::redraw() {
    const View wanted = wantedView();
    // Keeping the same page preserves whatever the user has typed into it.
    if (wanted == m_view)
        return;
    QWidget* page = nullptr;
    switch (wanted) {
    case View::UpdatePassword:
        page = new UpdatePasswordPage(m_scope, [this] {
            m_recovery = false;
            redraw();
        });
        break;
    case View::Login:
        page = new LoginPage(m_scope);
        break;
    case View::Busy:
        page = makeCenteredBusy();
        page->setObjectName(QStringLiteral("gateBusy"));
        page->setAttribute(Qt::WA_StyledBackground);
        setRole(page, StyleRole::WhitePage);
        break;
    case View::PerfilSetup:
        page = new PerfilSetupPage(m_scope);
        break;
    case View::Dashboard:
        page = new DashboardPage(m_scope);
        break;
    case View::None:
        return;
    }
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        // Deletion waits for the event loop because the page's own callback may be what led here,
        // as with UpdatePasswordPage; hiding it takes effect at once.
        m_page->deleteLater();
    }
    m_page = page;
    m_view = wanted;
    m_layout->addWidget(page);
}

} // namespace tavoru

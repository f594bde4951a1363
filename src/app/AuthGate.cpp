#include "AuthGate.h"

#include "AppScope.h"
#include "Async.h"
#include "BusyIndicator.h"
#include "DashboardPage.h"
#include "LoginPage.h"
#include "PerfilSetupPage.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "SyncService.h"
#include "UpdatePasswordPage.h"
#include "Widgets.h"

#include <QDebug>
#include <QVBoxLayout>

namespace tavoru {

namespace {

const QString kPerfilesTable = QStringLiteral("perfiles_maestros");

QString textOf(const QJsonObject& row, const QString& key, const QString& absent) {
    const QJsonValue value = row.value(key);
    return value.isString() ? value.toString() : absent;
}

// The cloud copy is refreshed once per sign-in, in the background; its outcome goes to the sync log.
void startUpload(QObject* context) {
    runTask(context, SyncService::uploadLocalData(), [](bool) {}, [](const std::exception_ptr&) {});
}

} // namespace

AuthGate::AuthGate(AppScope& scope, QWidget* parent) : QWidget(parent), m_scope(scope), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("authGate"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    SupabaseClient& client = SupabaseClient::instance();
    connect(&client, &SupabaseClient::authStateChanged, this, &AuthGate::onAuthEvent);
    connect(&client, &SupabaseClient::returnLinkFailed, this, [this](const QString& message, const QString&) {
        m_scope.snackBar().showMessage(message.isEmpty() ? QStringLiteral("No se pudo completar el inicio de sesión")
                                                         : message,
                                       SnackKind::Error);
    });
    if (const std::optional<AuthUser> user = client.currentUser())
        startProfileCheck(user->id);
    redraw();
}

void AuthGate::onAuthEvent(AuthEvent event) {
    if (event == AuthEvent::PasswordRecovery) {
        m_recovery = true;
        redraw();
        return;
    }
    const std::optional<AuthUser> user = SupabaseClient::instance().currentUser();
    if (user) {
        if (!m_outcome && !m_checking)
            startProfileCheck(user->id);
        return;
    }
    m_outcome.reset();
    m_checking = false;
    redraw();
}

ProfileCheckOutcome AuthGate::outcomeFromRow(const std::optional<QJsonObject>& row) {
    const ProfileCheckOutcome outcome = row ? ProfileCheckOutcome::Ready : ProfileCheckOutcome::Missing;
    try {
        if (row) {
            PreferencesService::saveMaestroProfile(textOf(*row, QStringLiteral("nombres"), QString()),
                                                   textOf(*row, QStringLiteral("apellido_paterno"), QString()),
                                                   textOf(*row, QStringLiteral("genero"),
                                                          QString(PreferencesService::kDefaultGenero)));
        }
        PreferencesService::saveProfileCheckOutcome(outcome);
    } catch (const std::exception& error) {
        qWarning() << "Profile cache not written:" << error.what();
    }
    return outcome;
}

ProfileCheckOutcome AuthGate::outcomeWhenOffline() {
    try {
        if (PreferencesService::getProfileCheckOutcome() == ProfileCheckOutcome::Missing)
            return ProfileCheckOutcome::Missing;
    } catch (const std::exception& error) {
        qWarning() << "Remembered profile check unreadable:" << error.what();
    }
    return ProfileCheckOutcome::Ready;
}

void AuthGate::startProfileCheck(const QString& userId) {
    m_checking = true;
    redraw();
    const QStringList columns{QStringLiteral("nombres"), QStringLiteral("apellido_paterno"), QStringLiteral("genero")};
    runTask(
        this, SupabaseClient::instance().selectOne(kPerfilesTable, columns, userId),
        [this](const std::optional<QJsonObject>& row) { finishProfileCheck(outcomeFromRow(row)); },
        [this](const std::exception_ptr& error) {
            qWarning() << "Profile check failed:" << errorText(error);
            finishProfileCheck(outcomeWhenOffline());
        });
}

void AuthGate::finishProfileCheck(ProfileCheckOutcome outcome) {
    if (outcome == ProfileCheckOutcome::Ready)
        startUpload(&m_scope);
    m_outcome = outcome;
    m_checking = false;
    redraw();
}

AuthGate::View AuthGate::wantedView() const {
    if (m_recovery)
        return View::UpdatePassword;
    if (!SupabaseClient::instance().currentSession())
        return View::Login;
    if (m_checking || !m_outcome)
        return View::Busy;
    return *m_outcome == ProfileCheckOutcome::Missing ? View::PerfilSetup : View::Dashboard;
}

void AuthGate::redraw() {
    const View wanted = wantedView();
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
        m_page->deleteLater();
    }
    m_page = page;
    m_view = wanted;
    m_layout->addWidget(page);
}

} // namespace tavoru

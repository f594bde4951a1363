#pragma once

#include "AuthTypes.h"
#include "PerfilMaestro.h"
#include "PreferencesService.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tavoru {

class AppScope;
struct Services;

// The first screen: decides from the backend session and the teacher's profile whether to show
// the new-password screen, the sign-in page, a busy screen, the profile set-up or the dashboard.
class AuthGate : public QWidget {
    Q_OBJECT
public:
    enum class View { None, UpdatePassword, Login, Busy, PerfilSetup, Dashboard };

    explicit AuthGate(AppScope& scope, QWidget* parent = nullptr);

    View currentView() const { return m_view; }
    QWidget* currentPage() const { return m_page; }

    // What a finished profile check concludes from the profile read (none when there is no row):
    // caches the profile it found and remembers the outcome.
    static ProfileCheckOutcome outcomeFromProfile(Services& services, std::optional<PerfilMaestro> perfil);
    // What a failed profile check concludes: the remembered outcome, else ready.
    static ProfileCheckOutcome outcomeWhenOffline(PreferencesService& preferences);

private:
    void onAuthEvent(AuthEvent event);
    void startProfileCheck();
    void finishProfileCheck(ProfileCheckOutcome outcome);
    View wantedView() const;
    void redraw();

    AppScope& m_scope;
    bool m_recovery = false;
    bool m_checking = false;
    std::optional<ProfileCheckOutcome> m_outcome;
    QVBoxLayout* m_layout;
    QWidget* m_page = nullptr;
    View m_view = View::None;
};

} // namespace tavoru

#pragma once

#include "AppThemeData.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

namespace tavoru {

class DialogService;
class Navigator;
class SnackBar;

// Screens that lower layers open without knowing their classes (the drawer's entries, the gate
// after a sign-out); the application registers how each is made.
enum class Route { Gate, Schools, VideoLibrary, Settings };

// What every screen of one application tree shares: the state holders (made on first use, once
// per tree), the navigation stack, the transient messages and the dialogs. Discarding the scope
// discards every holder with it.
class AppScope : public QObject {
    Q_OBJECT
public:
    AppScope(Navigator& navigator, SnackBar& snackBar, std::shared_ptr<DialogService> dialogs,
             QObject* parent = nullptr);
    ~AppScope() override;

    // The holder of that type, made with its default repository the first time it is asked for.
    template <typename Holder>
    Holder& get() {
        QObject*& slot = m_holders[&Holder::staticMetaObject];
        if (!slot) {
            auto* holder = new Holder();
            holder->setParent(this);
            slot = holder;
        }
        return *static_cast<Holder*>(slot);
    }

    Navigator& navigator() const { return m_navigator; }
    SnackBar& snackBar() const { return m_snackBar; }
    DialogService& dialogs() const { return *m_dialogs; }
    // The current theme's colours.
    ThemeData theme();

    void setRoute(Route route, std::function<QWidget*()> make);
    bool hasRoute(Route route) const { return m_routes.contains(route); }
    // A new screen for `route`; nullptr when none is registered.
    QWidget* makeScreen(Route route) const;

private:
    Navigator& m_navigator;
    SnackBar& m_snackBar;
    std::shared_ptr<DialogService> m_dialogs;
    QHash<const QMetaObject*, QObject*> m_holders;
    QHash<Route, std::function<QWidget*()>> m_routes;
};

} // namespace tavoru

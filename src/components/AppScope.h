#pragma once

#include "AppThemeData.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

namespace tavoru {

class DialogService;
class KeyValueStore;
class Navigator;
class SnackBar;
class ThumbnailLoader;
struct Services;

// Screens that lower layers open without knowing their classes (the drawer's entries, the gate
// after a sign-out); the application registers how each is made.
enum class Route { Gate, Schools, VideoLibrary, Settings };

// What every screen of one application tree shares: the process-wide services (store, backend,
// sync, log, preferences…), the state holders (made on first use, once per tree), the navigation
// stack, the transient messages and the dialogs. Discarding the scope discards every holder with it;
// the services outlive every tree.
class AppScope : public QObject {
    Q_OBJECT
public:
    AppScope(Navigator& navigator, SnackBar& snackBar, Services& services,
             std::shared_ptr<DialogService> dialogs, QObject* parent = nullptr);
    ~AppScope() override;

    // The holder of that type, made on the services' store the first time it is asked for.
    template <typename Holder> Holder& get() {
        QObject*& slot = m_holders[&Holder::staticMetaObject];
        if (!slot) {
            auto* holder = new Holder(store());
            holder->setParent(this);
            slot = holder;
        }
        return *static_cast<Holder*>(slot);
    }

    Services& services() const { return m_services; }
    KeyValueStore& store() const;
    Navigator& navigator() const { return m_navigator; }
    SnackBar& snackBar() const { return m_snackBar; }
    DialogService& dialogs() const { return *m_dialogs; }
    // The current theme's colours.
    ThemeData theme();
    // The still images of videos, fetched once per tree and kept in memory.
    ThumbnailLoader& thumbnails();

    void setRoute(Route route, std::function<QWidget*()> make);
    bool hasRoute(Route route) const { return m_routes.contains(route); }
    // A new screen for `route`; nullptr when none is registered.
    QWidget* makeScreen(Route route) const;
    // Replaces every screen with a new gate, when one is registered.
    void showGate();

private:
    Navigator& m_navigator;
    SnackBar& m_snackBar;
    Services& m_services;
    std::shared_ptr<DialogService> m_dialogs;
    QHash<const QMetaObject*, QObject*> m_holders;
    QHash<Route, std::function<QWidget*()>> m_routes;
    ThumbnailLoader* m_thumbnails = nullptr;
};

} // namespace tavoru

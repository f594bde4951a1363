#pragma once

#include <QWidget>

#include <memory>

namespace tavoru {

class AppShell;
class DialogService;
struct Services;

// The root application: one application tree (state holders, navigation stack, messages) whose
// first screen is the session gate.
class TavoruApp : public QWidget {
    Q_OBJECT
public:
    TavoruApp(Services& services, std::shared_ptr<DialogService> dialogs, QWidget* parent = nullptr);

    AppShell& shell() const { return *m_shell; }

private:
    AppShell* m_shell;
};

// The outermost widget of the window. Restarting discards the whole application tree, every state
// holder and open screen included, and builds a new TavoruApp from its first screen.
class RestartWrapper : public QWidget {
    Q_OBJECT
public:
    RestartWrapper(Services& services, std::shared_ptr<DialogService> dialogs, QWidget* parent = nullptr);

    TavoruApp& app() const { return *m_app; }
    // Counts the trees built so far; a new one is made on every restart.
    int generation() const { return m_generation; }
    void restart();

    // The wrapper that holds `widget`, if any.
    static RestartWrapper* of(QWidget* widget);

private:
    Services& m_services;
    std::shared_ptr<DialogService> m_dialogs;
    TavoruApp* m_app = nullptr;
    int m_generation = 0;
};

} // namespace tavoru

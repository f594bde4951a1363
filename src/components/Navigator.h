#pragma once

#include <QStackedWidget>

namespace tavoru {

// A screen that may hold work the teacher has not saved. The navigator asks it before removing it
// with pop or popToFirst; replaceAll (signing out, a restart) removes every screen unasked.
class ClosingGuard {
public:
    virtual ~ClosingGuard() = default;
    // True when the screen may go now (it may ask the teacher and save first); false keeps it.
    virtual bool canClose() = 0;
};

// The stack of screens of the main window. The screen on top is shown; the ones below stay alive
// (hidden) and keep observing their state holders. Removed screens are deleted later, so a screen
// may pop itself from inside one of its own handlers.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    void push(QWidget* screen);
    // Removes the top screen unless it refuses (ClosingGuard); the first one is never removed.
    void pop();
    // Removes every screen above the first one, from the top down, up to the first that refuses.
    void popToFirst();
    // Asks every screen, from the top down, whether it may go (closing the window); false at the
    // first that refuses.
    bool mayCloseAll();
    // Removes every screen and shows `screen` alone.
    void replaceAll(QWidget* screen);

    QWidget* top() const { return currentWidget(); }
    int depth() const { return count(); }

Q_SIGNALS:
    void screenChanged(QWidget* top);

private:
    static bool mayClose(QWidget* screen);
    void discard(QWidget* screen);
    void fadeIn(QWidget* screen);
};

} // namespace tavoru

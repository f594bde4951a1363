#pragma once

#include <QStackedWidget>

namespace tavoru {

// The stack of screens of the main window. The screen on top is shown; the ones below stay alive
// (hidden) and keep observing their state holders. Removed screens are deleted later, so a screen
// may pop itself from inside one of its own handlers.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    void push(QWidget* screen);
    // Removes the top screen; the first one is never removed.
    void pop();
    // Removes every screen above the first one.
    void popToFirst();
    // Removes every screen and shows `screen` alone.
    void replaceAll(QWidget* screen);

    QWidget* top() const { return currentWidget(); }
    int depth() const { return count(); }

Q_SIGNALS:
    void screenChanged(QWidget* top);

private:
    void discard(QWidget* screen);
    void fadeIn(QWidget* screen);
};

} // namespace tavoru

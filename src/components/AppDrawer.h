#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPropertyAnimation;

namespace tavoru {

class AppScope;

// The side panel of the main screens: greeting, the way to the dashboard, the video library, the
// schools and the settings, sign-out and the version line. It slides in over the window.
class AppDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 304;
    static constexpr int kWaitMs = 250;

    // Opens over the window that holds `screen`; the drawer's actions go on only while `screen`
    // still exists.
    static AppDrawer* open(AppScope& scope, QWidget* screen);

    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppDrawer(AppScope& scope, QWidget* screen, QWidget* window);

    void buildPanel();
    QWidget* makeEntry(const QString& objectName, const QString& iconName, const QColor& iconColor,
                       const QString& text, const QColor& textColor);
    // Closes, waits 250 ms, then runs `action` if the screen still exists.
    void closeThen(std::function<void()> action);
    void signOut();

    AppScope& m_scope;
    QPointer<QWidget> m_screen;
    QFrame* m_panel = nullptr;
    QLabel* m_greeting = nullptr;
    QLabel* m_version = nullptr;
    QPropertyAnimation* m_slide = nullptr;
    bool m_closing = false;
};

} // namespace tavoru

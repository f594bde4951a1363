#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavoru {

class AppScope;
class TopBar;

// A screen's frame: the coloured top bar (with the drawer's menu button or a back button) above
// the body.
class Scaffold : public QWidget {
    Q_OBJECT
public:
    enum class Leading { Drawer, Back, None };

    Scaffold(AppScope& scope, const QString& title, Leading leading, QWidget* parent = nullptr);

    TopBar* topBar() const { return m_topBar; }
    // Replaces the body (the old one is deleted).
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }

protected:
    AppScope& scope() const { return m_scope; }

private:
    AppScope& m_scope;
    TopBar* m_topBar;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
};

} // namespace tavoru

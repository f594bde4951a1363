/*
 * Stacks a top bar over one replaceable body with no gaps and wires the bar's optional leading
 * button, which opens the drawer or pops the navigator. Leading::None sets no button.
 */
#include "Scaffold.h"

#include "AppDrawer.h"
#include "AppScope.h"
#include "Navigator.h"
#include "TopBar.h"
#include "Widgets.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tavoru {

Scaffold::Scaffold(AppScope& scope, const QString& title, Leading leading, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_topBar(new TopBar(title, this))
    , m_layout(new QVBoxLayout(this)) {
    // A QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, StyleRole::Page);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_topBar);
    if (leading == Leading::Drawer) {
        QToolButton* menu = m_topBar->setLeadingIcon(QStringLiteral("menu"), QStringLiteral("Menú"));
        menu->setObjectName(QStringLiteral("drawerButton"));
        connect(menu, &QToolButton::clicked, this, [this] { AppDrawer::open(m_scope, this); });
    } else if (leading == Leading::Back) {
        QToolButton* back =
            m_topBar->setLeadingIcon(QStringLiteral("arrow_back"), QStringLiteral("Regresar"));
        back->setObjectName(QStringLiteral("backButton"));
        connect(back, &QToolButton::clicked, this, [this] { m_scope.navigator().pop(); });
    }
}

// The old body leaves the layout at once but is deleted later, since one of its own events may
// have led here. The new one gets the height the bar leaves.
void Scaffold::setBody(QWidget* body) {
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body, 1);
}

} // namespace tavoru

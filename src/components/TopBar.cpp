#include "TopBar.h"

#include "Icons.h"
#include "Widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tavoru {

TopBar::TopBar(const QString& title, QWidget* parent)
    : QFrame(parent)
    , m_leading(new QHBoxLayout)
    , m_trailing(new QHBoxLayout)
    , m_title(new QLabel(title, this)) {
    setObjectName(QStringLiteral("topBar"));
    setRole(this, StyleRole::Topbar);
    setRole(m_title, StyleRole::TopbarTitle);
    m_title->setObjectName(QStringLiteral("topBarTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    setFixedHeight(56);
    // The title and the two button rows share one cell, so the title stays centred on the bar
    // whatever the buttons' widths are.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 0, 8, 0);
    grid->addWidget(m_title, 0, 0, Qt::AlignCenter);
    m_leading->setSpacing(4);
    m_trailing->setSpacing(4);
    grid->addLayout(m_leading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(m_trailing, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
}

QToolButton* TopBar::setLeadingIcon(const QString& iconName, const QString& toolTip) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("topBarLeading"));
    setRole(button, StyleRole::TopbarButton);
    button->setIcon(materialIcon(iconName, Qt::white, 24));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    m_leading->addWidget(button);
    return button;
}

void TopBar::addTrailing(QWidget* widget) {
    m_trailing->addWidget(widget);
}

void TopBar::setTitle(const QString& title) {
    m_title->setText(title);
}

} // namespace tavoru

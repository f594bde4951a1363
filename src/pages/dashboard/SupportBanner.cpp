/*
 * Lays out a band with an icon, a two-part text and a button in one row, and turns the button's
 * click into the contactRequested signal. It opens nothing itself, so whoever creates the banner
 * has to connect that signal.
 */
#include "SupportBanner.h"

#include "DashboardCard.h"
#include "Icons.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

SupportBanner::SupportBanner(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("supportBanner"));
    // The rule is tied to the object name because QLabel is a QFrame too: a plain QFrame selector
    // would draw the border and background around the labels inside as well.
    setStyleSheet(QStringLiteral("QFrame#supportBanner { background: #E8F5E9; border: 1px solid #A5D6A7; "
                                 "border-radius: 12px; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(0);
    layout->addWidget(
        makeCircleBadge(QStringLiteral("support_agent"), QColor(0x388E3C), QColor(0xC8E6C9), 52, 28, this), 0,
        Qt::AlignVCenter);
    layout->addSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* title = makeCardText(QStringLiteral("¿Necesitas ayuda o reportar un problema?"), 16, 700,
                                 QColor(0x212121), 0, this);
    title->setWordWrap(true);
    texts->addWidget(title);
    QLabel* text =
        makeCardText(QStringLiteral("Escríbenos por WhatsApp y te apoyaremos lo más pronto posible."), 14,
                     400, QColor(0x1B5E20), 0, this);
    text->setWordWrap(true);
    texts->addWidget(text);
    // The texts get the stretch and so take the width the badge and button leave; both wrap when
    // that is not enough.
    layout->addLayout(texts, 1);
    layout->addSpacing(16);
    auto* button = new QPushButton(QStringLiteral("Contactar Soporte"), this);
    button->setObjectName(QStringLiteral("contactarSoporteButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(materialIcon(QStringLiteral("chat"), Qt::white, 18));
    button->setIconSize(QSize(18, 18));
    button->setStyleSheet(QStringLiteral("QPushButton { background: #43A047; color: #FFFFFF; border: none; "
                                         "border-radius: 8px; padding: 10px 16px; font-weight: bold; } "
                                         "QPushButton:hover { background: #388E3C; }"));
    layout->addWidget(button, 0, Qt::AlignVCenter);
    // Signal to signal: the clicked flag is dropped, as contactRequested takes no argument.
    connect(button, &QPushButton::clicked, this, &SupportBanner::contactRequested);
}

} // namespace tavoru

/*
 * Stacks a badge, a title and a subtitle in a centred column and paints the backdrop behind them
 * by hand. The labels are child widgets with transparent backgrounds, so what paintEvent draws
 * shows through them. The colour is fixed at construction, while the backdrop is worked out from
 * the current size on each paint.
 */
#include "HeroPanel.h"

#include "BobbingBadge.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace tavoru {

HeroPanel::HeroPanel(const QColor& primary, QWidget* parent)
    : QWidget(parent)
    , m_primary(primary) {
    setObjectName(QStringLiteral("loginHero"));
    setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the column
    // centred vertically.
    layout->addStretch(1);
    layout->addWidget(new BobbingBadge(168, this), 0, Qt::AlignHCenter);
    layout->addSpacing(28);
    auto* title = new QLabel(QStringLiteral("Tavoru App Pro"), this);
    title->setObjectName(QStringLiteral("heroTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 38px; font-weight: bold; "
                                        "letter-spacing: 0.5px; background: transparent;"));
    layout->addWidget(title);
    layout->addSpacing(14);
    auto* subtitle =
        new QLabel(QStringLiteral("La herramienta definitiva para la\nNueva Escuela Mexicana"), this);
    subtitle->setObjectName(QStringLiteral("heroSubtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.85); font-size: 18px; "
                                           "line-height: 140%; background: transparent;"));
    layout->addWidget(subtitle);
    layout->addStretch(1);
}

void HeroPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // The gradient ends partly transparent, so a white base is laid first; without it the faded
    // corner would mix with whatever lies behind.
    painter.fillRect(area, Qt::white);
    QColor faded = m_primary;
    faded.setAlphaF(0.8);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0.0, m_primary);
    gradient.setColorAt(1.0, faded);
    painter.fillRect(area, gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 20));
    // Both circles scale with the longer side. At 400 by 600 this one is 372 across, its centre
    // about 45 pixels in from the right edge and 30 below the top, so the panel's edges cut it
    // off.
    const qreal big = qMax(area.width(), area.height()) * 0.62;
    painter.drawEllipse(QPointF(area.right() - big * 0.12, area.top() + big * 0.08), big / 2, big / 2);
    const qreal small = qMax(area.width(), area.height()) * 0.46;
    painter.drawEllipse(QPointF(area.left() + small * 0.1, area.bottom() - small * 0.05), small / 2,
                        small / 2);
}

} // namespace tavoru

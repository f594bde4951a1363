/*
 * Draws a round badge whose height in the widget follows a looping pair of animations. Each step
 * stores a fraction between 0 and 1 and asks for a repaint, and painting turns that fraction into
 * pixels. The show and hide events run and pause the loop, so a hidden badge asks for no repaints
 * and goes on from where it stopped.
 */
#include "BobbingBadge.h"

#include "Icons.h"

#include <QEasingCurve>
#include <QPainter>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QtMath>

#include <utility>

namespace tavoru {

namespace {

// One direction only; a full trip down and back takes 6000 ms.
constexpr int kBobHalfPeriodMs = 3000;
constexpr qreal kBobFraction = 0.08;

// Slow at both turning points.
QEasingCurve easeInOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The spline has to end at (1, 1), or the animation would not reach its end value.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

BobbingBadge::BobbingBadge(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_group(new QSequentialAnimationGroup(this)) {
    setObjectName(QStringLiteral("loginBadge"));
    // The extra height is room for the travel: a diameter of 96 gives 96 + 8 + 1 = 105, so the
    // lowest position is not cut off.
    setFixedSize(diameter, diameter + qCeil(diameter * kBobFraction) + 1);
    for (const auto& [from, to] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}}) {
        auto* half = new QVariantAnimation(m_group);
        half->setDuration(kBobHalfPeriodMs);
        half->setStartValue(from);
        half->setEndValue(to);
        half->setEasingCurve(easeInOut());
        connect(half, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_offset = value.toReal();
            update();
        });
        m_group->addAnimation(half);
    }
    m_group->setLoopCount(-1);
}

// A paused loop is resumed, because starting it again would make the badge jump back to the top.
void BobbingBadge::showEvent(QShowEvent* event) {
    if (m_group->state() == QAbstractAnimation::Paused)
        m_group->resume();
    else if (m_group->state() == QAbstractAnimation::Stopped)
        m_group->start();
    QWidget::showEvent(event);
}

void BobbingBadge::hideEvent(QHideEvent* event) {
    if (m_group->state() == QAbstractAnimation::Running)
        m_group->pause();
    QWidget::hideEvent(event);
}

void BobbingBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, m_offset * m_diameter * kBobFraction, m_diameter, m_diameter);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1.5));
    painter.setBrush(QColor(255, 255, 255, 38));
    painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    const int iconSize = qRound(m_diameter * 0.52);
    const QPixmap icon = materialPixmap(QStringLiteral("school"), Qt::white, iconSize);
    painter.drawPixmap(QPointF(circle.center().x() - iconSize / 2.0, circle.center().y() - iconSize / 2.0),
                       icon);
}

} // namespace tavoru

/*
 * Draws a three-quarter ring that a timer turns while the widget is shown; hiding it stops the
 * timer but keeps the angle.
 */
#include "BusyIndicator.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace tavoru {

BusyIndicator::BusyIndicator(int diameter, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_color(color)
    , m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("busyIndicator"));
    setFixedSize(diameter, diameter);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms makes a turn in 45 steps, about 0.72 s.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void BusyIndicator::setColor(const QColor& color) {
    m_color = color;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = qMax(2.0, m_diameter / 10.0);
    // An invalid colour means the palette's highlight, read at each paint so that it follows a
    // theme change.
    QPen pen(m_color.isValid() ? m_color : palette().color(QPalette::Highlight), width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The stroke is centred on the arc, so the inset keeps it inside the widget.
    const QRectF ring = QRectF(rect()).adjusted(width, width, -width, -width);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus sign makes the ring
    // turn clockwise.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent* event) {
    m_timer->start();
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}

QWidget* makeCenteredBusy(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch();
    layout->addWidget(new BusyIndicator(40, QColor(), holder), 0, Qt::AlignCenter);
    layout->addStretch();
    return holder;
}

} // namespace tavoru

#include "ToggleSwitch.h"

#include <QPainter>

namespace tavoru {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = isChecked() ? palette().color(QPalette::Highlight) : QColor(0xBDBDBD);
    if (!isEnabled())
        track.setAlphaF(0.4);
    const QRectF bounds = QRectF(rect()).adjusted(1, 3, -1, -3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    const qreal knob = height() - 4.0;
    const qreal x = isChecked() ? width() - knob - 2.0 : 2.0;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawEllipse(QRectF(x, 2, knob, knob));
}

} // namespace tavoru

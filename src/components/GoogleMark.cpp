/*
 * Strokes four coloured arcs and a bar into a transparent pixmap and returns it as an icon.
 * Drawing is in logical pixels on a canvas twice as dense.
 */
#include "GoogleMark.h"

#include <QPainter>
#include <QPixmap>

namespace tavoru {

QIcon googleMarkIcon(int size, int gapAfter) {
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size + gapAfter, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = size * 0.2;
    // The pen is centred on its path, so half a stroke is taken off every side to keep the ring
    // inside the square.
    const QRectF ring = QRectF(0, 0, size, size).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // Qt counts sixteenths of a degree, counter-clockwise from three o'clock: 42 becomes 672.
    // Neighbours overlap by two degrees (red ends at 160, yellow starts at 158), and 0 to 42 stays
    // open.
    const auto arc = [&](const QColor& color, qreal start, qreal span) {
        painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
        painter.drawArc(ring, qRound(start * 16), qRound(span * 16));
    };
    arc(QColor(0xEA4335), 42, 118);  // red, top
    arc(QColor(0xFBBC05), 158, 46);  // yellow, left
    arc(QColor(0x34A853), 202, 118); // green, bottom
    arc(QColor(0x4285F4), 318, 42);  // blue, right
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4285F4));
    painter.drawRect(QRectF(size / 2.0, size / 2.0 - stroke / 2, size / 2.0, stroke));
    return QIcon(pixmap);
}

} // namespace tavoru

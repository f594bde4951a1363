/*
 * Draws a widget's rendered picture with an opacity and a downward shift that both come from
 * m_progress; setProgress stores it and asks for the repaint that reaches draw.
 */
#include "FadeSlideEffect.h"

#include <QPainter>

namespace tavoru {

FadeSlideEffect::FadeSlideEffect(int distance, QObject* parent)
    : QGraphicsEffect(parent)
    , m_distance(distance) {}

void FadeSlideEffect::setProgress(qreal progress) {
    m_progress = progress;
    update();
}

// Extends the area downwards by the full distance, so the shifted picture isn't clipped.
QRectF FadeSlideEffect::boundingRectFor(const QRectF& rect) const {
    return rect.adjusted(0, 0, 0, m_distance);
}

void FadeSlideEffect::draw(QPainter* painter) {
    const Qt::CoordinateSystem system = sourceIsPixmap() ? Qt::LogicalCoordinates : Qt::DeviceCoordinates;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(system, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    qreal shift = (1.0 - m_progress) * m_distance;
    painter->save();
    if (system == Qt::DeviceCoordinates) {
        // Device coordinates count physical pixels: 10 left to move becomes 20 at ratio 2.
        shift *= painter->device()->devicePixelRatio();
        painter->setWorldTransform(QTransform());
    }
    painter->setOpacity(m_progress);
    painter->drawPixmap(QPointF(offset) + QPointF(0, shift), pixmap);
    painter->restore();
}

} // namespace tavoru

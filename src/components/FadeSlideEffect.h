#pragma once

#include <QGraphicsEffect>

namespace tavoru {

// Fades its widget in while moving it up from `distance` pixels below its place; `setProgress`
// goes from 0 (invisible, lowest) to 1 (in place).
class FadeSlideEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    FadeSlideEffect(int distance, QObject* parent);

    void setProgress(qreal progress);

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    int m_distance;
    qreal m_progress = 0.0;
};

} // namespace tavoru

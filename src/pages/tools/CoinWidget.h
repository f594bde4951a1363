#pragma once

#include "CoinToss.h"

#include <QWidget>

#include <optional>

namespace tavoru {

// The coin of the coin toss, painted: a metallic disc (gold, or blue once it shows "CRUZ") with a
// ring of dots, the result in the middle, a glow and a drop shadow. While flipping it turns about
// its horizontal axis in perspective, showing its edge and darkening as it turns away. A click on
// the disc emits clicked(). The coin grows with the room it is given, for a classroom projector.
class CoinWidget : public QWidget {
    Q_OBJECT
public:
    // The coin's diameter at its natural size, in a square of kNaturalSide that leaves room for the
    // bounce (up to about 1.2×), the glow and the shadow below.
    static constexpr int kDiameter = 220;
    static constexpr int kNaturalSide = 340;
    static constexpr int kMinimumSide = 220;

    explicit CoinWidget(QWidget* parent = nullptr);

    void setResult(std::optional<CoinSide> result);
    void setFlipping(bool flipping);
    // The flip's linear progress 0…1 (see coinFlipPose).
    void setFlipProgress(double progress);
    void setBounceScale(double scale);

    // The word in the middle of the coin: "CARA", "CRUZ", "¿?", or nothing while flipping.
    QString centreText() const;
    double bounceScale() const { return m_bounce; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The coin's size relative to its natural one, from the widget's size.
    double fitScale() const;
    void paintFace(QPainter& painter, const CoinPose& pose) const;
    void paintCentre(QPainter& painter) const;

    std::optional<CoinSide> m_result;
    bool m_flipping = false;
    double m_progress = 0;
    double m_bounce = 1.0;
};

} // namespace tavoru

#include "CoinToss.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavoru {

CoinSide coinSideFromRandom(quint32 value) {
    return (value & 1u) ? CoinSide::Cara : CoinSide::Cruz;
}

QString coinPercentText(int count, int total) {
    if (total <= 0)
        return QStringLiteral("0");
    const double percent = double(count) / double(total) * 100.0;
    return QString::number(static_cast<qint64>(std::round(percent))) + QLatin1Char('%');
}

CoinPose coinFlipPose(double progress) {
    const QEasingCurve curve(QEasingCurve::OutBack);
    const double value = curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
    CoinPose pose;
    pose.angle = value * 8.0 * std::numbers::pi;
    const double c = std::cos(pose.angle);
    pose.scaleY = std::abs(c);
    pose.backFacing = c < 0;
    // The reverse is drawn mirrored back upright, so its tilt is mirrored too.
    pose.tilt = std::sin(pose.angle) * (pose.backFacing ? -1.0 : 1.0);
    pose.perspectiveY = 0.001 * pose.tilt;
    pose.shade = 1.0 - pose.scaleY;
    return pose;
}

double coinBounceScale(double progress) {
    QEasingCurve curve(QEasingCurve::OutElastic);
    curve.setPeriod(0.4);
    return 1.0 + 0.15 * curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

} // namespace tavoru

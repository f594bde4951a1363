/*
 * Draws the coin in fixed units around its centre and reports clicks that land on it. The setters
 * only store state and ask for a repaint; paintEvent() turns that state into a pose and paints
 * from back to front: shadow, glow, edge, face, centre and shading. Painting and hit testing use
 * the same scale, the fit to the widget times the bounce, so the clickable disc matches the coin
 * at rest.
 */
#include "CoinWidget.h"

#include "AppThemeData.h"
#include "Icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tavoru {

namespace {

constexpr double kRadius = CoinWidget::kDiameter / 2.0;
// How thick the coin's edge looks when it is seen from the side.
constexpr double kEdge = 16.0;

using Palette = std::array<QColor, 3>;

// The colours run from the centre to the rim. No result gives the same gold as cara.
Palette coinColors(std::optional<CoinSide> result) {
    if (result == CoinSide::Cruz)
        return {QColor(0x90CAF9), QColor(0x3B6FA0), QColor(0x1A4B7A)};
    return {QColor(0xFDD835), QColor(0xD6A033), QColor(0xB8860B)};
}

QColor white(double alpha) {
    return withAlpha(Qt::white, alpha);
}

// The flat coin seen from an angle: (x, y) → (x, y·scaleY) / (1 + perspectiveY·y), around the centre.
QTransform poseTransform(const CoinPose& pose) {
    // With scaleY 0.5 and perspectiveY 0.001, the point (100, 100) is divided by 1.1 and lands
    // near (90.9, 45.5), while (100, -100) is divided by 0.9 and lands near (111.1, -55.6): one
    // half shrinks and the other grows.
    return QTransform(1, 0, 0, 0, pose.scaleY, pose.perspectiveY, 0, 0, 1);
}

QFont pixelFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font(QStringList{QStringLiteral("Roboto"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

CoinWidget::CoinWidget(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("coin"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(kMinimumSide, kMinimumSide);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CoinWidget::setResult(std::optional<CoinSide> result) {
    m_result = result;
    update();
}

void CoinWidget::setFlipping(bool flipping) {
    m_flipping = flipping;
    // Otherwise a repaint between the next setFlipping(true) and the first tick would show the end
    // of the previous flip.
    if (!flipping)
        m_progress = 0;
    update();
}

void CoinWidget::setFlipProgress(double progress) {
    m_progress = progress;
    update();
}

void CoinWidget::setBounceScale(double scale) {
    m_bounce = scale;
    update();
}

// Empty during a flip, so paintCentre() then shows the icon alone.
QString CoinWidget::centreText() const {
    if (m_flipping)
        return {};
    if (!m_result)
        return QStringLiteral("¿?");
    return *m_result == CoinSide::Cara ? QStringLiteral("CARA") : QStringLiteral("CRUZ");
}

QSize CoinWidget::sizeHint() const {
    return QSize(kNaturalSide, kNaturalSide);
}

double CoinWidget::fitScale() const {
    // The shorter side decides. At half the natural side the ratio 0.5 is raised to 0.6, and at
    // twice that side it is held at 1.6.
    return std::clamp(std::min(width(), height()) / double(kNaturalSide), 0.6, 1.6);
}

void CoinWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(QRectF(rect()).center());
    painter.scale(fitScale() * m_bounce, fitScale() * m_bounce);

    const CoinPose pose = m_flipping ? coinFlipPose(m_progress) : CoinPose{};
    const Palette colors = coinColors(m_result);
    const QTransform base = painter.transform();
    // Factors apply from left to right: a point is first tilted around the coin's own centre, then
    // scaled and moved into the widget. Swapped, the tilt would act around the widget's corner.
    const QTransform face = poseTransform(pose) * base;
    const QRectF disc(-kRadius, -kRadius, kDiameter, kDiameter);

    // Drop shadow on the ground below: it narrows as the coin turns edge-on.
    {
        // Half the shadow's height: 20 units at scaleY 1 and 13 at 0. The round gradient is
        // squashed to it, under the untilted transform, so the shadow stays flat on the ground.
        const double halfHeight = 13 + 7 * pose.scaleY;
        painter.save();
        painter.translate(0, kRadius + 16);
        painter.scale(1.0, halfHeight / kRadius);
        QRadialGradient shadow(QPointF(0, 0), kRadius);
        shadow.setColorAt(0, QColor(0, 0, 0, 70));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(QPointF(0, 0), kRadius, kRadius);
        painter.restore();
    }

    // Glow of the middle colour around the disc.
    painter.setTransform(face);
    {
        const double glowRadius = kRadius + 22;
        QRadialGradient glow(QPointF(0, 0), glowRadius);
        glow.setColorAt(0, withAlpha(colors[1], 0.4));
        // Full strength up to 4 units inside the rim, then a fade to nothing over the 26 units to
        // the glow's own edge.
        glow.setColorAt((kRadius - 4) / glowRadius, withAlpha(colors[1], 0.4));
        glow.setColorAt(1, withAlpha(colors[1], 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(0, 0), glowRadius, glowRadius);
    }

    // The edge: the same disc a little behind the face, visible while the coin is tilted.
    if (m_flipping && pose.scaleY < 0.999) {
        const double depth = kEdge * pose.tilt;
        // The shift comes after the tilt, so the edge moves straight down by the depth, 8 units at
        // tilt 0.5, and is not foreshortened itself.
        painter.setTransform(poseTransform(pose) * QTransform::fromTranslate(0, depth) * base);
        painter.setBrush(colors[2].darker(140));
        painter.drawEllipse(disc);
        painter.setTransform(face);
    }

    paintFace(painter, pose);
    paintCentre(painter);

    // Shading: a face turned away from the viewer catches less light; the reverse a little less still.
    const double shade = std::min(0.6, pose.shade * 0.5 + (pose.backFacing ? 0.12 : 0.0));
    // A shade of 0.4 on the reverse gives 0.2 + 0.12 = 0.32, an alpha of 81; the cap of 0.6 keeps
    // the face readable at any angle.
    if (shade > 0.001) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * shade)));
        painter.drawEllipse(disc);
    }
}

void CoinWidget::paintFace(QPainter& painter, const CoinPose& pose) const {
    const Palette colors = coinColors(m_result);
    const QRectF disc(-kRadius, -kRadius, kDiameter, kDiameter);

    QRadialGradient gradient(QPointF(0, 0), kRadius);
    gradient.setColorAt(0, colors[0]);
    gradient.setColorAt(0.6, colors[1]);
    gradient.setColorAt(1, colors[2]);
    painter.setBrush(gradient);
    painter.setPen(QPen(colors[2], 3));
    // Inset by half the 3-unit pen, so the outline's outer side falls on the radius.
    painter.drawEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));

    // A soft sheen that slides across the face as it turns, for the metal.
    {
        // The sheen's centre sits 0.45 radii above the middle at angle 0, drops to 0.05 below it
        // at a quarter turn and climbs to 0.95 above it at three quarters.
        const double sheenY = -kRadius * 0.45 + kRadius * 0.5 * std::sin(pose.angle);
        QRadialGradient sheen(QPointF(-kRadius * 0.3, sheenY), kRadius * 0.9);
        sheen.setColorAt(0, white(0.28));
        sheen.setColorAt(1, white(0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(sheen);
        painter.drawEllipse(disc.adjusted(3, 3, -3, -3));
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(white(0.25), 2));
    painter.drawEllipse(QPointF(0, 0), 95, 95);

    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.2));
    // Twelve dots 30 degrees apart, just inside the ring; y grows downwards, so k = 3 is the
    // lowest one.
    for (int k = 0; k < 12; ++k) {
        const double angle = k * 30.0 * std::numbers::pi / 180.0;
        painter.drawEllipse(QPointF(85 * std::cos(angle), 85 * std::sin(angle)), 3, 3);
    }
}

void CoinWidget::paintCentre(QPainter& painter) const {
    const QString word = centreText();
    // Only a landed coin shows its side; in flight or before the first toss the icon below takes
    // its place.
    if (!m_flipping && m_result) {
        painter.setPen(Qt::white);
        painter.setFont(pixelFont(42));
        const QString emoji = *m_result == CoinSide::Cara ? QStringLiteral("👑") : QStringLiteral("✝️");
        painter.drawText(QRectF(-kRadius, -62, kDiameter, 56), Qt::AlignCenter, emoji);

        QFont font = pixelFont(26, QFont::Black);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        painter.setFont(font);
        // Letter spacing also follows the last letter: shift by half of it to stay centred.
        const QRectF textRect(-kRadius + 2, 0, kDiameter, 40);
        // The dark copy goes first, slightly offset, so the white word lies over its own shadow.
        painter.setPen(QColor(0, 0, 0, 80));
        painter.drawText(textRect.translated(1.5, 2), Qt::AlignCenter, word);
        painter.setPen(Qt::white);
        painter.drawText(textRect, Qt::AlignCenter, word);
        return;
    }
    const int iconSize = 60;
    const QPixmap icon = materialPixmap(QStringLiteral("monetization_on"), white(0.6), iconSize);
    // The whole pixmap is fitted into 60 units, so one with more pixels for a dense screen keeps
    // its size.
    painter.drawPixmap(QRectF(-iconSize / 2.0, -62, iconSize, iconSize), icon, QRectF(icon.rect()));
    painter.setPen(white(0.5));
    painter.setFont(pixelFont(28, QFont::Bold));
    painter.drawText(QRectF(-kRadius, 2, kDiameter, 40), Qt::AlignCenter, word);
}

void CoinWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Only the point of release is tested, against the untilted disc: the corners do not count,
    // and a coin seen edge-on in flight still takes clicks over its full circle.
    const QPointF offset = event->position() - QRectF(rect()).center();
    if (event->button() == Qt::LeftButton &&
        std::hypot(offset.x(), offset.y()) <= kRadius * fitScale() * m_bounce)
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace tavoru

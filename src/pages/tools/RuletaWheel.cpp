/*
 * Paints a wheel of names that can be turned, and a band that cross-fades from one winner to the
 * next. The setters store a value and ask for a repaint. Slices and labels are drawn unrotated
 * into a cached pixmap, which paintEvent rebuilds when it is null and otherwise just draws at the
 * current angle. New names or a new size make the pixmap null; a new rotation or spinning flag
 * leaves it alone. The band keeps its old and new text, and its own animation moves the opacity
 * from one to the other.
 */
#include "RuletaWheel.h"

#include "Icons.h"
#include "Roulette.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavoru {

namespace {

// The design's measures, scaled with the area.
constexpr double kArea = 420.0;
// The disc leaves 10 of the area's 210 half-side free. The rim reaches 202 and the lowest shadow
// edge 200 + 6 + 3 = 209, so neither is cut off.
constexpr double kRadius = 200.0;
constexpr double kPointerWidth = 24.0;
constexpr double kPointerHeight = 20.0;
constexpr double kHub = 60.0;
constexpr double kLabelSize = 11.0;
constexpr double kRimWidth = 4.0;
// A projector wall is better served by a bigger wheel than the design's 420 pixels, up to a point.
constexpr double kMaxArea = 620.0;

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

QList<QColor> RuletaWheel::segmentColors(const QColor& primary) {
    return {primary,          QColor(0xD6A033), QColor(0x2E6B47), QColor(0x3B6FA0),
            QColor(0x9B59B6), QColor(0xE67E22), QColor(0x1ABC9C), QColor(0xC0392B),
            QColor(0x2980B9), QColor(0x8E44AD), QColor(0x27AE60), QColor(0xF39C12)};
}

RuletaWheel::RuletaWheel(const QColor& primary, QWidget* parent)
    : QWidget(parent)
    , m_primary(primary)
    , m_colors(segmentColors(primary)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// An unchanged list keeps the cached pixmap, so passing the same names again costs only the
// comparison.
void RuletaWheel::setNames(const QStringList& names) {
    if (names == m_names)
        return;
    m_names = names;
    m_segments = QPixmap();
    update();
}

void RuletaWheel::setRotation(double radians) {
    m_rotation = radians;
    update();
}

void RuletaWheel::setSpinning(bool spinning) {
    m_spinning = spinning;
    update();
}

// Pixmap, font and label sizes all derive from the area's side, so a resize has to redo them.
void RuletaWheel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_segments = QPixmap();
}

// A 900 by 500 widget gives 500; a 1200 by 900 one stops at 620.
double RuletaWheel::areaSide() const {
    return std::min({double(width()), double(height()), kMaxArea});
}

void RuletaWheel::renderSegments() {
    const double scale = areaSide() / kArea;
    const double r = kRadius * scale;
    const double margin = kRimWidth * scale;
    const double side = 2.0 * (r + margin);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in physical pixels to stay sharp: at scale 1 the side is 2 * (200 + 4) =
    // 408, and a ratio of 1.5 makes it 612. Setting the ratio next lets the painter below keep
    // using logical units.
    m_segments = QPixmap(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))));
    m_segments.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels until it is filled. With no names it stays transparent
    // but not null, so later paints do not render it again.
    m_segments.fill(Qt::transparent);
    if (m_names.isEmpty())
        return;

    QPainter painter(&m_segments);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.translate(side / 2.0, side / 2.0);
    const QRectF disc(-r, -r, 2 * r, 2 * r);
    const int count = int(m_names.size());
    const double w = rouletteSegmentWidth(count);

    QFont font = this->font();
    font.setPixelSize(std::max(8, int(std::lround(kLabelSize * scale))));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Near the hub the slices narrow: a label starts where its slice is at least a line high, so the
    // labels of a large group do not overlap there.
    const double labelStart = std::max(0.28 * r, metrics.height() * count / (2.0 * std::numbers::pi));
    // With r = 200, 40 names and a line height of 14, labels start at 14 * 40 / 6.28 = 89 and get
    // 186 - 89 = 97 pixels. The clamp covers a group so large that the start passes 0.93 r.
    const double labelWidth = std::max(0.0, 0.93 * r - labelStart);
    const QRectF labelBox(labelStart, -metrics.height() / 2.0, labelWidth, metrics.height());
    const QPen outline(QColor(255, 255, 255, 77), 2.0);

    for (int i = 0; i < count; ++i) {
        const double start = rouletteSegmentStart(i, count);
        // The wheel's angles run clockwise; the painter's pie angles run counter-clockwise.
        painter.setPen(outline);
        painter.setBrush(m_colors.at(i % m_colors.size()));
        // drawPie counts in sixteenths of a degree, so a clockwise quarter turn is -90 * 16 =
        // -1440.
        painter.drawPie(disc, int(std::lround(-degrees(start) * 16)), -int(std::lround(degrees(w) * 16)));

        const QString label = metrics.elidedText(rouletteLabel(m_names.at(i)), Qt::ElideRight, labelWidth);
        painter.save();
        // Turning to the middle of the slice lets the label be laid out along a plain horizontal
        // axis; restore() undoes the turn before the next slice.
        painter.rotate(degrees(start + w / 2.0));
        // A soft dark shadow keeps white text readable on the light palette colours.
        painter.setPen(QColor(0, 0, 0, 60));
        for (const QPointF offset : {QPointF(0, 1.5), QPointF(1, 1), QPointF(-0.5, 1)})
            painter.drawText(labelBox.translated(offset), Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.setPen(Qt::white);
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.restore();
    }

    // The brush still holds the last slice's colour, which would fill the whole disc here and
    // cover the slices.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 51), kRimWidth * scale));
    painter.drawEllipse(disc);
}

void RuletaWheel::paintEvent(QPaintEvent*) {
    // Rendering waits for a paint, so several changes in a row cost one rendering.
    if (m_segments.isNull())
        renderSegments();
    const double side = areaSide();
    const double scale = side / kArea;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QRectF area(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    // A faint drop shadow under the wheel lifts it off the page.
    const double r = kRadius * scale;
    painter.setPen(Qt::NoPen);
    // Three faint discs, 6, 4 and 2 units wider than the wheel, overlap so that the shadow fades
    // outwards.
    for (int step = 3; step >= 1; --step) {
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawEllipse(centre + QPointF(0, 3 * scale), r + step * 2 * scale, r + step * 2 * scale);
    }

    painter.save();
    painter.translate(centre);
    painter.rotate(degrees(m_rotation));
    // The logical size is needed for centring: at a ratio of 2, width() would be twice the drawn
    // width and shift the wheel.
    const QSizeF pixmapSize = m_segments.deviceIndependentSize();
    painter.drawPixmap(QPointF(-pixmapSize.width() / 2.0, -pixmapSize.height() / 2.0), m_segments);
    // Hub and pointer are drawn after the rotation is undone, so they stay upright while the wheel
    // turns.
    painter.restore();

    // The hub: a white disc with a light shadow, an hourglass while spinning and a hand otherwise.
    const double hub = kHub * scale;
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(centre + QPointF(0, 2 * scale), hub / 2.0 + 1, hub / 2.0 + 1);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, hub / 2.0, hub / 2.0);
    const int iconSize = std::max(12, int(std::lround(28 * scale)));
    const QString icon = m_spinning ? QStringLiteral("hourglass_top") : QStringLiteral("touch_app");
    painter.drawPixmap(QPointF(centre.x() - iconSize / 2.0, centre.y() - iconSize / 2.0),
                       materialPixmap(icon, m_primary, iconSize));

    // The fixed pointer: a triangle pointing down at the top centre of the area.
    const double pw = kPointerWidth * scale;
    const double ph = kPointerHeight * scale;
    QPainterPath pointer;
    pointer.moveTo(centre.x() - pw / 2.0, area.top());
    pointer.lineTo(centre.x() + pw / 2.0, area.top());
    // The tip lies 20 units below the area's top and the disc begins at 10, so the pointer reaches
    // 10 units into the slices.
    pointer.lineTo(centre.x(), area.top() + ph);
    pointer.closeSubpath();
    painter.setBrush(QColor(0, 0, 0, 70));
    painter.drawPath(pointer.translated(0, 2.5 * scale));
    painter.setBrush(m_primary);
    painter.setPen(QPen(Qt::white, 1.5 * scale));
    painter.drawPath(pointer);
}

RuletaBanner::RuletaBanner(const QColor& primary, QWidget* parent)
    : QWidget(parent)
    , m_primary(primary)
    , m_animation(new QVariantAnimation(this)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setDuration(300);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fade = value.toDouble();
        update();
    });
}

// No winner becomes an empty text, so clearing fades the old name out to nothing. Setting the name
// already shown starts no fade.
void RuletaBanner::setWinner(const std::optional<QString>& name) {
    const QString text = name ? QStringLiteral("¡%1!").arg(*name) : QString();
    if (text == m_text)
        return;
    m_previous = m_text;
    m_text = text;
    setAccessibleName(text);
    // start() does nothing on a running animation, so a change in mid-fade has to stop it first.
    m_animation->stop();
    m_fade = 0.0;
    m_animation->start();
    update();
}

void RuletaBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The two opacities add up to 1: at a fade of 0.25 the old text has 0.75 and the new one 0.25.
    if (m_fade < 1.0)
        paintText(painter, m_previous, 1.0 - m_fade);
    paintText(painter, m_text, m_fade);
}

void RuletaBanner::paintText(QPainter& painter, const QString& text, double opacity) {
    if (text.isEmpty() || opacity <= 0.0)
        return;
    painter.setOpacity(opacity);
    QFont font = this->font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    constexpr int kTrophy = 30;
    constexpr int kGap = 10;
    const QFontMetrics metrics(font);
    // Eliding in the middle keeps both exclamation marks. The spare 16 pixels leave at least 8 on
    // each side once trophy and text are centred as one block.
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, width() - kTrophy - kGap - 16);
    const int total = kTrophy + kGap + metrics.horizontalAdvance(shown);
    const int left = (width() - total) / 2;
    painter.drawPixmap(left, (height() - kTrophy) / 2,
                       materialPixmap(QStringLiteral("emoji_events"), QColor(0xFFB300), kTrophy));
    painter.setPen(m_primary);
    painter.drawText(QRect(left + kTrophy + kGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shown);
}

} // namespace tavoru

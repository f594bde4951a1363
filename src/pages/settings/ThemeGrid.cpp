/*
 * Shows the themes as tiles and lets the user pick one. A click does not mark the tile; it asks
 * ThemeProvider to change the theme, and the provider's changed signal then makes the grid compare
 * each tile with the current theme. In a tile, m_current switches at once and decides what is
 * drawn, while m_progress moves between 0 and 1 and drives the border and the shadow.
 */
#include "ThemeGrid.h"

#include "FlowLayout.h"
#include "Icons.h"
#include "ThemeProvider.h"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace tavoru {

namespace {

constexpr int kHeight = 112;
constexpr int kDiscTop = 14;

// Linear blend per channel: 0 gives from, 1 gives to, and halfway between 224 and 0 is 112. The
// amount must stay within 0 to 1 for a valid colour, and the result is opaque.
QColor mix(const QColor& from, const QColor& to, double amount) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
                            from.greenF() + (to.greenF() - from.greenF()) * amount,
                            from.blueF() + (to.blueF() - from.blueF()) * amount);
}

} // namespace

// Progress starts at its final value, so the grid opens with the current theme already marked and
// no animation.
ThemeTile::ThemeTile(const AppThemeData& theme, bool current, QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_current(current)
    , m_progress(current ? 1.0 : 0.0)
    , m_animation(new QVariantAnimation(this))
    , m_shadow(new QGraphicsDropShadowEffect(this)) {
    setObjectName(QStringLiteral("themeTile"));
    setProperty("themeId", theme.id());
    setToolTip(theme.nombre());
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_shadow->setOffset(0, 3);
    setGraphicsEffect(m_shadow);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        applyProgress();
    });
    applyProgress();
}

void ThemeTile::setCurrent(bool current) {
    if (current == m_current)
        return;
    m_current = current;
    // start() has no effect on an animation that is already running, so it is stopped first.
    // Starting from m_progress, not from 0 or 1, avoids a jump when the choice changes midway: a
    // tile interrupted at 0.4 goes back to 0 from there.
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(current ? 1.0 : 0.0);
    m_animation->start();
}

void ThemeTile::applyProgress() {
    QColor shadow = m_theme.color();
    // Between the two ends, opacity goes from 0.10 to 0.35 and the blur below from 6 to 16.
    shadow.setAlphaF(0.10 + 0.25 * m_progress);
    m_shadow->setColor(shadow);
    m_shadow->setBlurRadius(6 + 10 * m_progress);
    update();
}

void ThemeTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double borderWidth = 1.0 + 1.5 * m_progress;
    // The border is centred on this edge and grows to 2.5 px, so 1.25 px falls outside it; the 3
    // px inset keeps that from being cut off.
    const QRectF card = QRectF(rect()).adjusted(3, 3, -3, -3);
    painter.setPen(QPen(mix(QColor(0xE0E0E0), m_theme.color(), m_progress), borderWidth));
    painter.setBrush(m_current ? mix(Qt::white, m_theme.color(), 0.06) : QColor(Qt::white));
    painter.drawRoundedRect(card, 12, 12);

    const QRectF disc((width() - kDisc) / 2.0, kDiscTop, kDisc, kDisc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_theme.color());
    painter.drawEllipse(disc);
    if (m_current) {
        const QPixmap check = materialPixmap(QStringLiteral("check"), Qt::white, 26);
        // Half of the 26 px icon is subtracted each way to centre it on the disc.
        painter.drawPixmap(disc.center() - QPointF(13, 13), check);
    } else {
        QFont emoji = font();
        emoji.setPixelSize(20);
        painter.setFont(emoji);
        painter.setPen(Qt::white);
        painter.drawText(disc, Qt::AlignCenter, m_theme.emoji());
    }

    QFont name = font();
    name.setPixelSize(12);
    name.setBold(m_current);
    painter.setFont(name);
    painter.setPen(m_current ? m_theme.color() : QColor(0x616161));
    // Starts 8 px below the disc and ends 6 px above the bottom edge, hence the 14 taken from the
    // height.
    const QRectF nameArea(6, disc.bottom() + 8, width() - 12, height() - disc.bottom() - 14);
    painter.drawText(nameArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_theme.nombre());
}

void ThemeTile::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT clicked();
}

void ThemeTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

ThemeGrid::ThemeGrid(ThemeProvider& themes, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("themeGrid"));
    auto* layout = new FlowLayout(8, 8, this);
    layout->setContentsMargins(12, 12, 12, 12);
    QList<ThemeTile*> tiles;
    for (const AppThemeData& theme : AppThemeData::all()) {
        auto* tile = new ThemeTile(theme, theme.id() == themes.currentThemeId(), this);
        const QString id = theme.id();
        // The provider is captured by reference and must outlive the grid. The id is captured as a
        // copy.
        connect(tile, &ThemeTile::clicked, this, [&themes, id] {
            // Qt does not support exceptions leaving a slot, so a failure has to be handled here.
            try {
                themes.setTheme(id);
            } catch (const std::exception& error) {
                // The theme is shown already; only remembering it for the next start failed.
                qWarning().noquote() << QStringLiteral("Theme choice not stored: ") +
                                            QString::fromUtf8(error.what());
            }
        });
        layout->addWidget(tile);
        tiles.append(tile);
    }
    connect(&themes, &ThemeProvider::changed, this, [&themes, tiles] {
        // Calling this on all the tiles is cheap: setCurrent() returns at once unless the state
        // differs, so only the old and the new choice animate.
        for (ThemeTile* tile : tiles)
            tile->setCurrent(tile->themeId() == themes.currentThemeId());
    });
}

} // namespace tavoru

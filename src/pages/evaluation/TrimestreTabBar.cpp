/*
 * Draws a centred row of tab buttons whose selection fades instead of switching. A click only
 * emits tabClicked; the look changes when the owner answers with setCurrent, which passes the new
 * state to each button. The button then animates a blend amount between 0 and 1, and applyTint
 * rebuilds its whole style sheet from that amount on each step.
 */
#include "TrimestreTabBar.h"

#include "AppThemeData.h"

#include <QHBoxLayout>
#include <QVariantAnimation>

namespace tavoru {

namespace {

// Linear blend per channel, alpha included: 0 gives `from`, 1 gives `to`. From 0xE0 (224) to 0, an
// amount of 0.5 gives 112.
QColor mix(const QColor& from, const QColor& to, qreal amount) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * amount));
}

} // namespace

TrimestreTabButton::TrimestreTabButton(const QString& text, const QColor& primary, QWidget* parent)
    : QPushButton(text, parent)
    , m_primary(primary)
    , m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("trimestreTabButton"));
    setCursor(Qt::PointingHandCursor);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyTint(value.toReal()); });
    applyTint(0);
}

void TrimestreTabButton::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    // The new fade starts at the tint now on screen, so reversing halfway, say at 0.4, runs back
    // from 0.4 without a jump.
    m_animation->stop();
    m_animation->setStartValue(m_amount);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

void TrimestreTabButton::applyTint(qreal amount) {
    m_amount = amount;
    const QColor background = mix(QColor(0xFFFFFF), m_primary, amount);
    // A pale primary takes dark text in the end: #FFF59D has lightness (255 + 157) / 2 / 255 =
    // 0.81, above 0.75, while #1976D2 has 0.46 and takes white.
    const QColor text =
        mix(QColor(0x616161), m_primary.lightnessF() > 0.75 ? QColor(0x212121) : Qt::white, amount);
    const QColor border = mix(QColor(0xE0E0E0), m_primary, amount);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                 "border-radius: 18px; padding: 8px 18px; font-size: 13px; font-weight: %4; }"
                                 "QPushButton:hover { border-color: %5; }")
                      .arg(background.name(), text.name(), border.name(),
                           amount > 0.5 ? QStringLiteral("bold") : QStringLiteral("600"), m_primary.name()));
}

TrimestreTabBar::TrimestreTabBar(const QStringList& labels, const QColor& primary, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("trimestreTabBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch(1);
    for (int index = 0; index < labels.size(); ++index) {
        auto* button = new TrimestreTabButton(labels.at(index), primary, this);
        button->setProperty("tab", index);
        connect(button, &QPushButton::clicked, this, [this, index] { Q_EMIT tabClicked(index); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    layout->addStretch(1);
}

// An index outside the row, such as -1, leaves no tab selected.
void TrimestreTabBar::setCurrent(int index) {
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == index);
}

} // namespace tavoru

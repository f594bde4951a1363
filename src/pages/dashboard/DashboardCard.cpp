/*
 * Draws a rounded card and turns a left press and release inside it into a call of the stored
 * action. The setters store colours and sizes and ask for a repaint, and paintEvent() reads them
 * together to choose brush and pen. An invalid gradient end colour is the sign for a solid fill.
 * setAction() keeps tooltip and cursor in step with whether there is an action, using
 * markNotAvailable() when there is none.
 */
#include "DashboardCard.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavoru {

const QString DashboardCard::kNotAvailableTip = QStringLiteral("Disponible próximamente");
const QString DashboardCard::kSelectGroupTip = QStringLiteral("Selecciona un grupo");

DashboardCard::DashboardCard(qreal radius, QWidget* parent)
    : QFrame(parent)
    , m_radius(radius) {}

void DashboardCard::setFill(const QColor& color) {
    m_fill = color;
    m_gradientEnd = QColor();
    update();
}

void DashboardCard::setGradientFill(const QColor& topLeft, const QColor& bottomRight) {
    m_fill = topLeft;
    m_gradientEnd = bottomRight;
    update();
}

void DashboardCard::setBorder(const QColor& color, qreal width) {
    m_border = color;
    m_borderWidth = width;
    update();
}

void DashboardCard::setShadow(const QColor& color, qreal blur, qreal offsetY) {
    // Qt deletes a widget's previous graphics effect when a new one is set, so calling this again
    // replaces the shadow.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(color);
    shadow->setBlurRadius(blur);
    shadow->setOffset(0, offsetY);
    setGraphicsEffect(shadow);
}

void DashboardCard::setAction(std::function<void()> action, const QString& tipWithout) {
    m_action = std::move(action);
    if (m_action) {
        setToolTip(QString());
        setCursor(Qt::PointingHandCursor);
    } else {
        markNotAvailable(this, tipWithout);
    }
}

void DashboardCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is drawn inside the card's rectangle, so it never spills onto a neighbour.
    const qreal inset = m_borderWidth / 2;
    // A pen is centred on its path, so half its width goes to each side: a 1.5-px border moves the
    // box in by 0.75 px.
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_gradientEnd.isValid()) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, m_fill);
        gradient.setColorAt(1, m_gradientEnd);
        painter.setBrush(gradient);
    } else {
        painter.setBrush(m_fill);
    }
    // Qt draws a pen of width 0 as a one-pixel line, so a card without a border needs NoPen rather
    // than a zero width.
    if (m_borderWidth > 0 && m_border.alpha() > 0)
        painter.setPen(QPen(m_border, m_borderWidth));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, m_radius, m_radius);
}

void DashboardCard::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void DashboardCard::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the card cancels the click, and a press of another button clears the flag.
    const bool clicked =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (clicked && m_action) {
        // The action may replace the dashboard's body, and this card with it.
        const std::function<void()> action = m_action;
        action();
    }
}

void markNotAvailable(QWidget* widget, const QString& tip) {
    widget->setToolTip(tip);
    widget->setCursor(Qt::ArrowCursor);
}

QLabel* makeCardText(const QString& text, int pixelSize, int weight, const QColor& color, qreal letterSpacing,
                     QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // HexArgb keeps the colour's alpha, as in #80333333 for a half-transparent grey.
    label->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: %2; color: %3; background: transparent; "
                       "border: none;")
            .arg(pixelSize)
            .arg(weight)
            .arg(color.name(QColor::HexArgb)));
    if (letterSpacing != 0) {
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
        label->setFont(font);
    }
    return label;
}

} // namespace tavoru

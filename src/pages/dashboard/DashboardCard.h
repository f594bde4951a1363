#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

class QLabel;

namespace tavoru {

// A rounded card of the dashboard, painted here so that borders of fractional width, gradients and a
// coloured shadow look the same on every platform style. A card given an action runs it on a click.
class DashboardCard : public QFrame {
    Q_OBJECT
public:
    // Why a card does nothing: its screen is not part of the application yet, or it works on the
    // selected group and there is none.
    static const QString kNotAvailableTip;
    static const QString kSelectGroupTip;

    explicit DashboardCard(qreal radius, QWidget* parent = nullptr);

    void setFill(const QColor& color);
    // From `topLeft` in the top left corner to `bottomRight` in the opposite one.
    void setGradientFill(const QColor& topLeft, const QColor& bottomRight);
    void setBorder(const QColor& color, qreal width);
    // A soft shadow `offsetY` pixels down, blurred over `blur` pixels. It falls outside the card, so
    // the card's parent leaves room for it.
    void setShadow(const QColor& color, qreal blur, qreal offsetY);
    // What a click does; without an action the card tells why with `tipWithout`.
    void setAction(std::function<void()> action, const QString& tipWithout = kNotAvailableTip);
    bool hasAction() const { return bool(m_action); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal m_radius;
    QColor m_fill = Qt::white;
    QColor m_gradientEnd;
    QColor m_border;
    qreal m_borderWidth = 0;
    std::function<void()> m_action;
    bool m_pressed = false;
};

// Shows `widget` as leading nowhere for now: `tip` as its tooltip and the ordinary arrow cursor.
void markNotAvailable(QWidget* widget, const QString& tip = DashboardCard::kNotAvailableTip);

// A transparent label in that size, CSS weight (400 normal, 700 bold, 800 extra bold) and colour;
// `letterSpacing` pixels are added between letters.
QLabel* makeCardText(const QString& text, int pixelSize, int weight, const QColor& color,
                     qreal letterSpacing = 0, QWidget* parent = nullptr);

} // namespace tavoru

#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace tavoru {

// A spinning ring: the indefinite progress indicator of the screens and busy buttons.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(int diameter = 36, QColor color = QColor(), QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize sizeHint() const override { return QSize(m_diameter, m_diameter); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    QColor m_color;
    QTimer* m_timer;
    int m_angle = 0;
};

// A page-filling centred BusyIndicator.
QWidget* makeCenteredBusy(QWidget* parent = nullptr);

} // namespace tavoru

#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

namespace tavoru {

// A widget that hands its whole area to one painting function: the student's record shows the
// report's charts through it, so the screen and the printed page draw with the same painter.
class ReportChartView : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;

    ReportChartView(Paint paint, int minimumHeight, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint m_paint;
};

} // namespace tavoru

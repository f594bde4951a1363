/*
 * Draws by calling the stored function on each paint event with an antialiased painter and the
 * widget's current rectangle, so the chart follows the widget's size.
 */
#include "ReportChartView.h"

#include <QPainter>

namespace tavoru {

ReportChartView::ReportChartView(Paint paint, int minimumHeight, QWidget* parent)
    : QWidget(parent)
    , m_paint(std::move(paint)) {
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ReportChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_paint(painter, QRectF(rect()));
}

} // namespace tavoru

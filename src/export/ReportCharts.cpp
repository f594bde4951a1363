#include "ReportCharts.h"

#include "FormativeFieldStyle.h"
#include "GradeBands.h"
#include "SpanishDates.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavoru {

namespace {

struct Bar {
    QString etiqueta;
    std::optional<double> valor; // on the chart's own scale
    QString valorTexto;
    QColor color;
};

// A bar chart whose scale runs from 0 to `maximo`, with `lineas` labelled grid lines (the labels end in
// `sufijo`), labels above and below each bar. Everything is sized from the label font, so the same call fits
// a screen card and a printed page.
void paintBars(QPainter& painter, const QRectF& box, const QList<Bar>& bars, double maximo, int lineas,
               const QString& sufijo, const ChartStyle& style) {
    if (bars.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(style.font);
    const QFontMetricsF metrics(style.font, painter.device());
    const qreal lineHeight = metrics.height();
    // The scale's labels on the left, as wide as the widest of them.
    const QString widest = QString::number(maximo, 'f', 0) + sufijo;
    const qreal axisWidth = metrics.horizontalAdvance(widest) + lineHeight * 0.4;
    const QRectF plot = box.adjusted(axisWidth, lineHeight * 1.3, 0, -lineHeight * 1.4);
    if (plot.height() <= 0) {
        painter.restore();
        return;
    }
    const qreal hairline = std::max<qreal>(0.5, lineHeight / 24.0);
    painter.setPen(QPen(style.rejilla, hairline));
    for (int i = 0; i <= lineas; ++i) {
        const qreal y = plot.bottom() - plot.height() * i / lineas;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.setPen(style.sinDatos);
    for (int i = 0; i <= lineas; ++i) {
        const qreal y = plot.bottom() - plot.height() * i / lineas;
        painter.drawText(QRectF(box.left(), y - lineHeight / 2, axisWidth - lineHeight * 0.3, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(maximo * i / lineas, 'f', 0) + sufijo);
    }
    const qreal slot = plot.width() / qreal(bars.size());
    const qreal barWidth = std::min(slot * 0.62, lineHeight * 4.0);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars.at(i);
        const qreal centre = plot.left() + slot * (qreal(i) + 0.5);
        const QRectF labelBox(centre - slot / 2, plot.bottom() + lineHeight * 0.2, slot, lineHeight);
        painter.setPen(style.texto);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(bar.etiqueta, Qt::ElideRight, slot));
        qreal top = plot.bottom();
        if (bar.valor) {
            const double clamped = std::clamp(*bar.valor, 0.0, maximo);
            const qreal height = plot.height() * clamped / maximo;
            top = plot.bottom() - height;
            QPainterPath shape;
            const qreal radius = std::min(barWidth / 6, height / 2);
            shape.addRoundedRect(QRectF(centre - barWidth / 2, top, barWidth, height + radius), radius,
                                 radius);
            painter.save();
            painter.setClipRect(QRectF(plot.left(), plot.top() - 1, plot.width(), plot.height() + 1));
            painter.fillPath(shape, bar.color);
            painter.restore();
        } else {
            QPen dashed(style.sinDatos, hairline, Qt::DashLine);
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            const qreal height = std::min(plot.height(), lineHeight * 1.2);
            top = plot.bottom() - height;
            painter.drawRect(QRectF(centre - barWidth / 2, top, barWidth, height));
        }
        painter.setPen(bar.valor ? style.texto : style.sinDatos);
        const QRectF valueBox(centre - slot / 2, top - lineHeight * 1.15, slot, lineHeight);
        painter.drawText(valueBox, Qt::AlignHCenter | Qt::AlignBottom,
                         metrics.elidedText(bar.valorTexto, Qt::ElideRight, slot));
    }
    painter.setPen(QPen(style.texto, hairline * 1.5));
    painter.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    painter.restore();
}

} // namespace

void paintFieldAverageChart(QPainter& painter, const QRectF& box,
                            const std::array<StudentFieldAverage, 5>& campos, const ChartStyle& style) {
    QList<Bar> bars;
    for (const StudentFieldAverage& campo : campos) {
        const CampoStyle look = campoStyle(campo.campo);
        bars.append({look.nombreCorto, campo.promedio, unDecimal(campo.promedio, QStringLiteral("Sin datos")),
                     QColor::fromRgb(look.rgb)});
    }
    paintBars(painter, box, bars, 10.0, 5, QString(), style);
}

void paintMonthlyAttendanceChart(QPainter& painter, const QRectF& box, const QList<MonthAttendance>& meses,
                                 const ChartStyle& style) {
    QList<Bar> bars;
    for (const MonthAttendance& mes : meses) {
        const std::optional<double>& porcentaje = mes.summary.porcentaje;
        bars.append(
            {abreviaturaMes(mes.month), porcentaje,
             porcentaje ? QString::number(std::lround(*porcentaje)) + QLatin1Char('%') : QStringLiteral("—"),
             style.barra});
    }
    paintBars(painter, box, bars, 100.0, 4, QStringLiteral("%"), style);
}

} // namespace tavoru

#include "ParentsReportPdfWriter.h"

#include "AtomicOutput.h"
#include "ExportFonts.h"
#include "FormativeFieldStyle.h"
#include "PdfDocument.h"
#include "RegisterFileName.h"
#include "ReportCharts.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTextOption>

#include <algorithm>
#include <array>

namespace tavoru {

namespace {

// In points: Letter is 612 × 792.
constexpr qreal kMargin = 40;
constexpr qreal kGap = 8;
constexpr qreal kRow = 22; // a row of the fields table

const QColor kInk(0x21, 0x21, 0x21);
const QColor kMuted(0x61, 0x61, 0x61);
const QColor kAccent(70, 161, 217); // the register's header blue
const QColor kAccentDark(0x1F, 0x5F, 0x8B);
const QColor kTint(0xEE, 0xF6, 0xFB);
const QColor kRule(0xCF, 0xD8, 0xDC);

const QString kSinObservaciones = QStringLiteral("Sin observaciones en este trimestre.");

// Draws `text` in one line inside `box`: the font shrinks (down to `minimum` points) before the text
// is elided, so a long school or student name stays whole where it can.
void drawFitted(QPainter& painter, const QRectF& box, const QString& text, QFont font, int flags,
                qreal minimum = 6.5) {
    while (font.pointSizeF() > minimum &&
           QFontMetricsF(font, painter.device()).horizontalAdvance(text) > box.width())
        font.setPointSizeF(std::max(minimum, font.pointSizeF() - 0.5));
    painter.setFont(font);
    const QString shown = QFontMetricsF(font, painter.device()).elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, flags | Qt::TextSingleLine, shown);
}

class PagePainter {
public:
    PagePainter(QPainter& painter, const ParentsReport& report, QRectF page)
        : m_painter(painter)
        , m_report(report)
        , m_page(page) {}

    void draw(const ParentsReportStudent& alumno) {
        qreal y = heading();
        y = studentBand(y, alumno);
        y = section(y, QStringLiteral("Asistencia del trimestre"));
        y = attendance(y, alumno.asistencia);
        y = section(y, QStringLiteral("Campos formativos"));
        y = fields(y, alumno.calificaciones);
        y = section(y, QStringLiteral("Observaciones del docente"));
        note(y, alumno.observacion);
        signatures();
    }

private:
    qreal heading() {
        qreal y = 0;
        m_painter.setPen(kInk);
        for (qsizetype i = 0; i < m_report.escuela.size(); ++i) {
            drawFitted(m_painter, QRectF(0, y, m_page.width(), 12), m_report.escuela.at(i),
                       exportFont(8.5, i < 2), Qt::AlignHCenter | Qt::AlignVCenter);
            y += 12;
        }
        y += 8;
        m_painter.setPen(kAccentDark);
        drawFitted(m_painter, QRectF(0, y, m_page.width(), 24),
                   QStringLiteral("Reporte para padres de familia"), exportFont(18, true),
                   Qt::AlignHCenter | Qt::AlignVCenter);
        y += 26;
        m_painter.setPen(kInk);
        QString trimestre = m_report.trimestreTitulo;
        const QString periodo = reportePeriodo(m_report.desde, m_report.hasta);
        if (!periodo.isEmpty())
            trimestre += QStringLiteral("  ·  ") + periodo;
        drawFitted(m_painter, QRectF(0, y, m_page.width(), 14), trimestre, exportFont(10, true),
                   Qt::AlignHCenter | Qt::AlignVCenter);
        y += 15;
        m_painter.setPen(kMuted);
        drawFitted(m_painter, QRectF(0, y, m_page.width(), 13), m_report.grupoLinea, exportFont(9),
                   Qt::AlignHCenter | Qt::AlignVCenter);
        return y + 21;
    }

    qreal studentBand(qreal y, const ParentsReportStudent& alumno) {
        const QRectF band(0, y, m_page.width(), 40);
        QPainterPath shape;
        shape.addRoundedRect(band, 6, 6);
        m_painter.fillPath(shape, kTint);
        m_painter.fillRect(QRectF(band.left(), band.top() + 6, 4, band.height() - 12), kAccent);
        m_painter.setPen(kMuted);
        m_painter.setFont(exportFont(8));
        m_painter.drawText(QRectF(14, y + 5, 200, 11), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Alumno(a)"));
        m_painter.setPen(kInk);
        drawFitted(m_painter, QRectF(14, y + 16, band.width() - 28, 20), alumno.nombre, exportFont(14, true),
                   Qt::AlignLeft | Qt::AlignVCenter);
        return y + band.height() + 14;
    }

    qreal section(qreal y, const QString& title) {
        m_painter.setPen(kAccentDark);
        m_painter.setFont(exportFont(11, true));
        m_painter.drawText(QRectF(0, y, m_page.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, title);
        m_painter.setPen(QPen(kRule, 0.8));
        m_painter.drawLine(QPointF(0, y + 18), QPointF(m_page.width(), y + 18));
        return y + 25;
    }

    qreal attendance(qreal y, const StudentAttendanceSummary& summary) {
        const std::array<std::pair<QString, QString>, 5> cells{{
            {reporteConteo(summary.asistencias, summary), QStringLiteral("Días asistidos")},
            {reporteConteo(summary.faltas, summary), QStringLiteral("Faltas")},
            {reporteConteo(summary.retardos, summary), QStringLiteral("Retardos")},
            {reporteConteo(summary.justificados, summary), QStringLiteral("Justificadas")},
            {reportePorcentaje(summary.porcentaje), QStringLiteral("Asistencia")},
        }};
        const qreal width = (m_page.width() - kGap * qreal(cells.size() - 1)) / qreal(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            const QRectF box(qreal(i) * (width + kGap), y, width, 50);
            QPainterPath shape;
            shape.addRoundedRect(box, 5, 5);
            m_painter.setPen(QPen(kRule, 0.8));
            m_painter.setBrush(i + 1 == cells.size() ? kTint : QColor(Qt::white));
            m_painter.drawPath(shape);
            m_painter.setBrush(Qt::NoBrush);
            const bool sinDatos = !summary.porcentaje;
            m_painter.setPen(sinDatos ? kMuted : kInk);
            drawFitted(m_painter, QRectF(box.left() + 4, y + 6, box.width() - 8, 24), cells[i].first,
                       exportFont(sinDatos ? 11 : 17, true), Qt::AlignHCenter | Qt::AlignVCenter);
            m_painter.setPen(kMuted);
            drawFitted(m_painter, QRectF(box.left() + 4, y + 31, box.width() - 8, 13), cells[i].second,
                       exportFont(8.5), Qt::AlignHCenter | Qt::AlignVCenter);
        }
        return y + 50 + 18;
    }

    qreal fields(qreal y, const StudentTrimesterGrades& grades) {
        const std::array<qreal, 3> widths{166, 54, 80};
        const qreal tableWidth = widths[0] + widths[1] + widths[2];
        const std::array<QString, 3> headers{QStringLiteral("Campo formativo"), QStringLiteral("Promedio"),
                                             QStringLiteral("Desempeño")};
        qreal x = 0;
        m_painter.fillRect(QRectF(0, y, tableWidth, kRow), kAccent);
        m_painter.setPen(Qt::white);
        m_painter.setFont(exportFont(9, true));
        for (size_t c = 0; c < headers.size(); ++c) {
            m_painter.drawText(QRectF(x + 6, y, widths[c] - 12, kRow),
                               (c == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, headers[c]);
            x += widths[c];
        }
        qreal row = y + kRow;
        for (const StudentFieldAverage& campo : grades.campos) {
            fieldRow(row, widths, campo.campo, QColor::fromRgb(colorForCampo(campo.campo)), campo.promedio,
                     campo.desempeno, false);
            row += kRow;
        }
        fieldRow(row, widths, QStringLiteral("Promedio general"), QColor(), grades.promedioGeneral,
                 grades.desempenoGeneral, true);
        row += kRow;
        m_painter.setPen(QPen(kRule, 0.8));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(QRectF(0, y, tableWidth, row - y));

        const QRectF chartBox(tableWidth + 14, y, m_page.width() - tableWidth - 14, row - y);
        QPainterPath frame;
        frame.addRoundedRect(chartBox, 5, 5);
        m_painter.setPen(QPen(kRule, 0.8));
        m_painter.drawPath(frame);
        ChartStyle style;
        style.font = exportFont(7);
        paintFieldAverageChart(m_painter, chartBox.adjusted(10, 6, -10, -4), grades.campos, style);
        return row + 18;
    }

    void fieldRow(qreal y, const std::array<qreal, 3>& widths, const QString& nombre, const QColor& color,
                  const std::optional<double>& promedio, const std::optional<Desempeno>& banda, bool total) {
        const qreal tableWidth = widths[0] + widths[1] + widths[2];
        if (total)
            m_painter.fillRect(QRectF(0, y, tableWidth, kRow), kTint);
        m_painter.setPen(QPen(kRule, 0.5));
        m_painter.drawLine(QPointF(0, y), QPointF(tableWidth, y));
        qreal textLeft = 6;
        if (color.isValid()) {
            m_painter.fillRect(QRectF(6, y + 7, 8, 8), color);
            textLeft = 20;
        }
        m_painter.setPen(kInk);
        drawFitted(m_painter, QRectF(textLeft, y, widths[0] - textLeft - 4, kRow), nombre,
                   exportFont(9, total), Qt::AlignLeft | Qt::AlignVCenter);
        m_painter.setPen(promedio ? kInk : kMuted);
        m_painter.setFont(exportFont(promedio ? 10 : 8.5, promedio.has_value()));
        m_painter.drawText(QRectF(widths[0], y, widths[1], kRow), Qt::AlignCenter, reportePromedio(promedio));
        m_painter.setPen(banda ? QColor::fromRgb(desempenoRgb(*banda)) : kMuted);
        m_painter.setFont(exportFont(8.5, banda.has_value()));
        m_painter.drawText(QRectF(widths[0] + widths[1], y, widths[2], kRow), Qt::AlignCenter,
                           reporteDesempeno(banda));
    }

    void note(qreal y, const QString& texto) {
        const QRectF box(0, y, m_page.width(), 128);
        QPainterPath shape;
        shape.addRoundedRect(box, 5, 5);
        m_painter.setPen(QPen(kRule, 0.8));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(shape);
        const QRectF inner = box.adjusted(10, 8, -10, -8);
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        // A note of one unbroken word (a pasted link) still wraps inside the box.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const bool empty = texto.trimmed().isEmpty();
        m_painter.setPen(empty ? kMuted : kInk);
        QFont font = exportFont(10);
        font.setItalic(empty);
        m_painter.setFont(font);
        m_painter.save();
        m_painter.setClipRect(inner);
        m_painter.drawText(inner, empty ? kSinObservaciones : texto, option);
        m_painter.restore();
    }

    void signatures() {
        const qreal lineY = m_page.height() - 34;
        const qreal width = 220;
        const std::array<std::pair<qreal, QString>, 2> places{{
            {0, QStringLiteral("Nombre y firma del docente")},
            {m_page.width() - width, QStringLiteral("Nombre y firma del padre, madre o tutor")},
        }};
        for (const auto& [x, label] : places) {
            m_painter.setPen(QPen(kInk, 0.8));
            m_painter.drawLine(QPointF(x, lineY), QPointF(x + width, lineY));
            m_painter.setPen(kMuted);
            m_painter.setFont(exportFont(8.5));
            m_painter.drawText(QRectF(x, lineY + 4, width, 12), Qt::AlignHCenter | Qt::AlignTop, label);
        }
        m_painter.setPen(kInk);
        drawFitted(m_painter, QRectF(0, lineY - 16, width, 14), m_report.docente, exportFont(9),
                   Qt::AlignHCenter | Qt::AlignBottom);
    }

    QPainter& m_painter;
    const ParentsReport& m_report;
    QRectF m_page;
};

} // namespace

QByteArray parentsReportPdf(const ParentsReport& report) {
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
    return paintPdf(QStringLiteral("Reporte para padres de familia"), layout,
                    [&report, &layout](QPdfWriter& writer, QPainter& painter) {
                        const QRectF page = layout.paintRect(QPageLayout::Point);
                        PagePainter pages(painter, report, QRectF(0, 0, page.width(), page.height()));
                        for (qsizetype i = 0; i < report.alumnos.size(); ++i) {
                            if (i > 0)
                                newPdfPage(writer);
                            pages.draw(report.alumnos.at(i));
                        }
                    });
}

XlsxRegisterResult writeParentsReportPdf(const ParentsReport& report, const QString& folder,
                                         const std::optional<QString>& alumnoNombre) {
    if (report.alumnos.isEmpty())
        return {std::nullopt, QStringLiteral("El grupo no tiene alumnos activos para el reporte.")};
    const QString fileName = parentsReportFileName(report.grupoNombre, report.trimestre, alumnoNombre);
    return writeDocumentAtomically(
        folder, fileName, ExportFormat::pdf,
        [&report](QTemporaryFile& file) -> std::optional<qint64> {
            const QByteArray pdf = parentsReportPdf(report);
            writeAll(file, pdf);
            return pdf.size();
        },
        SavedDocument::reporte);
}

} // namespace tavoru

/*
 * Builds the cards and blocks of a student's record from data already computed: personal details,
 * the school year's attendance, and a trimester's averages, attendance and evidences. The `build`
 * functions assemble them from small helpers for figures, subheadings and charts. The month table
 * and the evidence list paint all their rows in a single widget, so their fixed heights and
 * painted positions must agree. Painted content also gets a text description, since it has no
 * labels to read. Missing values are shown as such, in words or in grey, rather than as zeros.
 */
#include "StudentRecordCards.h"

#include "AppThemeData.h"
#include "CampoSection.h"
#include "DashboardCard.h"
#include "FlowLayout.h"
#include "FormativeFieldStyle.h"
#include "FormativeFields.h"
#include "GradeBands.h"
#include "ParentsReport.h"
#include "RecordForm.h"
#include "ReportChartView.h"
#include "ReportCharts.h"
#include "ResponsiveRow.h"
#include "SpanishDates.h"
#include "Widgets.h"

#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

namespace tavoru {

namespace {

const QColor kTitle(0x212121);
const QColor kText(0x424242);
const QColor kMuted(0x757575);

// A missing band gives the same grey that the painted lists use for missing data.
QColor bandColor(const std::optional<Desempeno>& banda) {
    return banda ? QColor::fromRgb(desempenoRgb(*banda)) : QColor(0x9E9E9E);
}

ChartStyle screenChartStyle() {
    ChartStyle style;
    style.font.setPixelSize(12);
    return style;
}

// Text made only of blanks counts as missing; other text is returned as stored, without trimming.
QString orSinDatos(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty() ? *text : QStringLiteral("Sin datos");
}

// Label and value one above the other, for the figures of a card.
QWidget* makeFigure(const QString& label, const QString& value, const QString& objectName,
                    const QString& dato, const QColor& valueColor, QWidget* parent) {
    auto* figure = new QWidget(parent);
    auto* column = new QVBoxLayout(figure);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(makeCardText(label, 11, 600, kMuted, 0.3, figure));
    QLabel* valueLabel = makeCardText(value, 15, 700, valueColor, 0, figure);
    valueLabel->setObjectName(objectName);
    valueLabel->setProperty("dato", dato);
    column->addWidget(valueLabel);
    return figure;
}

// Puts the chart's values into words, as "name: average" pairs in the order of the array, because
// a painted chart exposes no text of its own.
QString fieldChartDescription(const std::array<StudentFieldAverage, 5>& campos) {
    QStringList parts;
    for (const StudentFieldAverage& campo : campos)
        parts.append(nombreCortoCampo(campo.campo) + QStringLiteral(": ") + reportePromedio(campo.promedio));
    return parts.join(QStringLiteral(", "));
}

QString monthChartDescription(const QList<MonthAttendance>& meses) {
    QStringList parts;
    for (const MonthAttendance& mes : meses)
        parts.append(abreviaturaMes(mes.month) + QStringLiteral(": ") +
                     reportePorcentaje(mes.summary.porcentaje));
    return parts.join(QStringLiteral(", "));
}

// The attendance figures of a period in one row (wrapping when narrow).
QWidget* makeAttendanceFigures(const StudentAttendanceSummary& summary, const QString& objectName,
                               QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* flow = new FlowLayout(20, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    const struct {
        QString label;
        QString dato;
        int count;
    } counts[]{{QStringLiteral("ASISTENCIAS"), QStringLiteral("asistencias"), summary.asistencias},
               {QStringLiteral("FALTAS"), QStringLiteral("faltas"), summary.faltas},
               {QStringLiteral("RETARDOS"), QStringLiteral("retardos"), summary.retardos},
               {QStringLiteral("JUSTIFICADOS"), QStringLiteral("justificados"), summary.justificados}};
    // The figures of a row share one object name; the `dato` property tells them apart.
    for (const auto& count : counts)
        flow->addWidget(makeFigure(count.label, reporteConteo(count.count, summary), objectName, count.dato,
                                   kTitle, row));
    // The percentage takes the accent colour only when there is one; without it the figure is
    // muted.
    flow->addWidget(makeFigure(QStringLiteral("PORCENTAJE"), reportePorcentaje(summary.porcentaje),
                               objectName, QStringLiteral("porcentaje"),
                               summary.porcentaje ? QColor(0xD81B60) : kMuted, row));
    return row;
}

// The school year's table, month by month, with the year's total: painted in one widget, as a
// record opens often and a label per cell cost more than the rest of its figures.
class MonthTable : public QWidget {
public:
    static constexpr int kRowHeight = 24;

    // Turns the record into rows of text once, so painting and the accessible description read the
    // same strings. The record itself is not kept.
    explicit MonthTable(const StudentRecordData& record, QWidget* parent = nullptr)
        : QWidget(parent) {
        setObjectName(QStringLiteral("cicloTable"));
        for (const MonthAttendance& mes : record.meses)
            addRow(QStringLiteral("%1 %2").arg(nombreMes(mes.month)).arg(mes.year), mes.summary);
        // The total must be added last: `paintEvent` takes the final row as the total and gives it
        // the line, the gap and the heavier font.
        addRow(QStringLiteral("Total del ciclo"), record.anual);
        QStringList lines;
        for (const QStringList& row : std::as_const(m_rows))
            lines.append(row.join(QStringLiteral(" | ")));
        // One line per row, cells apart, as a screen reader or a test reads the table.
        setAccessibleDescription(lines.join(u'\n'));
        // One extra row for the header and 4 px for the gap above the total. Ten months and the
        // total make 11 rows, so 24 * 12 + 4 = 292 px.
        setFixedHeight(kRowHeight * int(m_rows.size() + 1) + 4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont header;
        header.setPixelSize(11);
        header.setBold(true);
        QFont cell;
        cell.setPixelSize(13);
        QFont strong = cell;
        strong.setWeight(QFont::DemiBold);
        QFont total = cell;
        total.setWeight(QFont::ExtraBold);
        // One heading per column, in the order in which `addRow` appends the cells.
        static const QStringList headers{QStringLiteral("MES"),     QStringLiteral("ASIST."),
                                         QStringLiteral("FALTAS"),  QStringLiteral("RETARDOS"),
                                         QStringLiteral("JUSTIF."), QStringLiteral("%")};
        // The month takes what the five figures leave; each figure a fixed share.
        const int figureWidth = std::min(86, width() / 7);
        // At 700 px each figure is capped at 86 and the month gets 270; at 350 px each figure gets
        // 50 and the month 100. Dividing by seven leaves the month at least two shares.
        const int nameWidth = width() - figureWidth * 5;
        // Gives a cell's box in the header row; body rows shift it down. The 6 px taken off each
        // figure's width keep right-aligned numbers away from the next column.
        auto column = [&](int index) {
            return index == 0 ? QRect(6, 0, nameWidth - 6, kRowHeight)
                              : QRect(nameWidth + (index - 1) * figureWidth, 0, figureWidth - 6, kRowHeight);
        };
        painter.setFont(header);
        painter.setPen(kMuted);
        for (int i = 0; i < headers.size(); ++i)
            painter.drawText(column(i), (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                             headers.at(i));
        painter.fillRect(QRect(0, kRowHeight - 1, width(), 1), QColor(0xE0E0E0));
        for (int r = 0; r < m_rows.size(); ++r) {
            const QStringList& row = m_rows.at(r);
            // Row 0 starts below the header, and the total sits 4 px lower to make room for its
            // line. With 11 rows the total starts at 24 * 11 + 4 = 268 and ends at 292, the
            // widget's full height.
            const int top = kRowHeight * (r + 1) + (r == m_rows.size() - 1 ? 4 : 0);
            const bool isTotal = r == m_rows.size() - 1;
            if (isTotal)
                painter.fillRect(QRect(0, top - 3, width(), 1), QColor(0xE0E0E0));
            for (int i = 0; i < row.size(); ++i) {
                // A row of two cells is one without marks. Its text box is stretched to the right
                // edge of the last column, so "Sin datos" lines up with the percentages.
                const bool sinDatos = row.size() == 2 && i == 1;
                QRect box = column(i).translated(0, top);
                if (sinDatos)
                    box.setRight(column(5).right());
                painter.setFont(isTotal ? total : i == 0 ? strong : cell);
                painter.setPen(sinDatos ? QColor(0x9E9E9E) : i == 0 || isTotal ? kTitle : kText);
                painter.drawText(box, (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                 painter.fontMetrics().elidedText(row.at(i), Qt::ElideRight, box.width()));
            }
        }
    }

private:
    // Appends either six cells or two, and `paintEvent` tells the cases apart by that count. The
    // year's total goes through here too, so it can also read "Sin datos".
    void addRow(const QString& nombre, const StudentAttendanceSummary& summary) {
        // A month without marks reads once, across its figures, rather than as five zeros.
        if (!summary.porcentaje) {
            m_rows.append({nombre, QStringLiteral("Sin datos")});
            return;
        }
        m_rows.append({nombre, QString::number(summary.asistencias), QString::number(summary.faltas),
                       QString::number(summary.retardos), QString::number(summary.justificados),
                       reportePorcentaje(summary.porcentaje)});
    }

    QList<QStringList> m_rows;
};

QLabel* makeSubheading(const QString& text, QWidget* parent) {
    return makeCardText(text, 13, 800, kText, 0, parent);
}

// The trimester's evidences field by field, each with the student's grade or "Sin calificar",
// painted in one widget: a large teacher's trimester holds dozens of evidences, and a label pair
// per evidence made opening the record slow.
class EvidenceGradeList : public QWidget {
public:
    static constexpr int kHeadingHeight = 26;
    static constexpr int kRowHeight = 26;

    // A heading is due wherever the field differs from the previous evidence's, so the list must
    // arrive grouped by field; a field that came back later would get a second heading. The
    // constructor, `paintEvent` and `evidenceAt` each walk the list by this rule and must change
    // together, or height, drawing and tooltips would drift apart.
    EvidenceGradeList(const QList<StudentEvidenceGrade>& evidencias, QWidget* parent)
        : QWidget(parent)
        , m_evidencias(evidencias) {
        setObjectName(QStringLiteral("evidenciasList"));
        m_nameFont.setPixelSize(13);
        m_chipFont.setPixelSize(12);
        m_chipFont.setBold(true);
        m_headingFont.setPixelSize(12);
        m_headingFont.setWeight(QFont::ExtraBold);
        // What a screen reader says, field by field: "Lenguajes: Examen 9.0, Tarea Sin calificar."
        QStringList fields;
        QStringList lines;
        QString campo;
        int height = 0;
        for (qsizetype i = 0; i < m_evidencias.size(); ++i) {
            const StudentEvidenceGrade& evidencia = m_evidencias.at(i);
            if (i == 0 || evidencia.campo != campo) {
                // A new field closes the sentence of the one before it; the first evidence has
                // none to close.
                if (i > 0)
                    fields.append(campo + QStringLiteral(": ") + lines.join(QStringLiteral(", ")) + u'.');
                lines.clear();
                campo = evidencia.campo;
                height += kHeadingHeight;
            }
            lines.append(evidencia.evidencia + u' ' + gradeText(evidencia));
            height += kRowHeight;
        }
        // The last field has no successor to close it, so its sentence is added after the loop.
        fields.append(campo + QStringLiteral(": ") + lines.join(QStringLiteral(", ")) + u'.');
        setAccessibleDescription(fields.join(u' '));
        // Three evidences over two fields take 2 * 26 + 3 * 26 = 130 px.
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Measured once for the whole list, since the fonts do not change between rows.
        const QFontMetrics chipMetrics(m_chipFont);
        const QFontMetrics nameMetrics(m_nameFont);
        QString campo;
        int y = 0;
        for (qsizetype i = 0; i < m_evidencias.size(); ++i) {
            const StudentEvidenceGrade& evidencia = m_evidencias.at(i);
            if (i == 0 || evidencia.campo != campo) {
                campo = evidencia.campo;
                painter.setFont(m_headingFont);
                painter.setPen(QColor(QRgb(colorForCampo(campo))));
                // The top 4 px of the heading's band stay empty, which sets it apart from the row
                // above.
                painter.drawText(QRect(0, y + 4, width(), kHeadingHeight - 4),
                                 Qt::AlignLeft | Qt::AlignVCenter,
                                 QFontMetrics(m_headingFont).elidedText(campo, Qt::ElideRight, width()));
                y += kHeadingHeight;
            }
            const QString grade = gradeText(evidencia);
            // The chip is as wide as its grade plus 8 px on each side, and is placed from the
            // right edge. It has to be measured before the name, which gets what is left over.
            const int chipWidth = chipMetrics.horizontalAdvance(grade) + 16;
            const QRect chip(width() - chipWidth, y + 3, chipWidth, kRowHeight - 6);
            painter.setFont(m_chipFont);
            // A grade is drawn in its band's colour on a faint pill of the same colour. The chip
            // is 20 px high, so a radius of half that rounds its ends fully. An evidence without a
            // grade gets grey text and no pill.
            if (evidencia.calificacion) {
                const QColor band = colorForBand(gradeBand(evidencia.calificacion));
                painter.setPen(Qt::NoPen);
                painter.setBrush(withAlpha(band, 0.12));
                painter.drawRoundedRect(chip, chip.height() / 2.0, chip.height() / 2.0);
                painter.setPen(band);
            } else {
                painter.setPen(QColor(0x9E9E9E));
            }
            painter.drawText(chip, Qt::AlignCenter, grade);
            painter.setFont(m_nameFont);
            painter.setPen(kText);
            // In a list 300 px wide with a 40 px chip, the chip starts at 260 and the name gets
            // 252. The lower bound keeps the width from going negative when the chip takes the
            // whole row.
            const int room = std::max(0, chip.left() - 8);
            painter.drawText(QRect(0, y, room, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             nameMetrics.elidedText(evidencia.evidencia, Qt::ElideRight, room));
            y += kRowHeight;
        }
    }

    bool event(QEvent* event) override {
        // A cut name reads in full in its tooltip.
        if (event->type() == QEvent::ToolTip) {
            const int y = static_cast<QHelpEvent*>(event)->pos().y();
            if (const StudentEvidenceGrade* evidencia = evidenceAt(y)) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), evidencia->evidencia, this);
                return true;
            }
            // Over a heading there is no evidence to name, so a tooltip still showing is taken
            // down and the event is marked as not accepted.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        return QWidget::event(event);
    }

private:
    static QString gradeText(const StudentEvidenceGrade& evidencia) {
        return unDecimal(evidencia.calificacion, QStringLiteral("Sin calificar"));
    }
    // Finds the evidence under a height measured from the widget's top, or null over a heading or
    // past the last row. With one field and two evidences the heading covers 0 to 25, the first
    // row 26 to 51 and the second 52 to 77, so 60 gives the second. The pointer refers into
    // `m_evidencias` and is meant for immediate use.
    const StudentEvidenceGrade* evidenceAt(int y) const {
        QString campo;
        int top = 0;
        for (qsizetype i = 0; i < m_evidencias.size(); ++i) {
            if (i == 0 || m_evidencias.at(i).campo != campo) {
                campo = m_evidencias.at(i).campo;
                top += kHeadingHeight;
            }
            if (y >= top && y < top + kRowHeight)
                return &m_evidencias.at(i);
            top += kRowHeight;
        }
        return nullptr;
    }

    QList<StudentEvidenceGrade> m_evidencias;
    QFont m_nameFont;
    QFont m_chipFont;
    QFont m_headingFont;
};

// An empty trimester gets a plain label instead, so `EvidenceGradeList` is built here with at
// least one evidence, which its closing sentence relies on.
QWidget* makeEvidenceList(const QList<StudentEvidenceGrade>& evidencias, QWidget* parent) {
    if (evidencias.isEmpty()) {
        QLabel* empty = makeCardText(QStringLiteral("Sin evidencias registradas en el trimestre."), 13, 500,
                                     kMuted, 0, parent);
        empty->setObjectName(QStringLiteral("sinEvidencias"));
        return empty;
    }
    return new EvidenceGradeList(evidencias, parent);
}

} // namespace

// ---- blocks ------------------------------------------------------------------------------------

QFrame* makeRecordCard(const QString& objectName, const QString& title, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    // The selector names this card alone. Without it the border and background would also reach
    // the child widgets, as a `QLabel` is a `QFrame` too. The name goes into the selector as
    // given, so it must be valid there.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FFFFFF; border: 1px solid #E8E8E8; "
                                       "border-radius: 16px; }")
                            .arg(objectName));
    // The builders below cast the card's layout back to `QVBoxLayout` without a check, so this
    // type must stay in step with them.
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    if (!title.isEmpty()) {
        QLabel* heading = makeCardText(title, 16, 800, kTitle, 0, card);
        heading->setObjectName(QStringLiteral("cardTitle"));
        heading->setWordWrap(true);
        layout->addWidget(heading);
    }
    return card;
}

QWidget* buildDatosAlumno(const Alumno& alumno, const QString& grupoNombre, const QColor& primary) {
    QFrame* card = makeRecordCard(QStringLiteral("datosCard"), QString());
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    // Case does not matter, and a value other than "femenino", an empty one included, gets the
    // second badge.
    const bool femenino = alumno.genero().compare(QStringLiteral("femenino"), Qt::CaseInsensitive) == 0;
    top->addWidget(
        femenino ? makeCircleBadge(QStringLiteral("face_retouching_natural"), QColor(0xEC407A),
                                   QColor(0xFCE4EC), 48, 28, card)
                 : makeCircleBadge(QStringLiteral("face"), QColor(0x42A5F5), QColor(0xE3F2FD), 48, 28, card));
    auto* nombre = new ElidedLabel(alumno.nombreCompleto(), card);
    nombre->setObjectName(QStringLiteral("alumnoNombre"));
    nombre->setStyleSheet(
        QStringLiteral("background: transparent; font-size: 20px; font-weight: 800; color: %1;")
            .arg(primary.name()));
    top->addWidget(nombre, 1);
    layout->addLayout(top);
    auto* datos = new QWidget(card);
    auto* flow = new FlowLayout(36, 10, datos);
    // The left margin is the badge's 48 px plus the 14 px spacing of the row above, so the figures
    // start under the name.
    flow->setContentsMargins(62, 0, 0, 0);
    const std::optional<int> edad = alumno.edad();
    const struct {
        QString label;
        QString dato;
        QString value;
    } rows[]{{QStringLiteral("MATRÍCULA"), QStringLiteral("matricula"), orSinDatos(alumno.matricula())},
             {QStringLiteral("CURP"), QStringLiteral("curp"), orSinDatos(alumno.curp())},
             {QStringLiteral("GÉNERO"), QStringLiteral("genero"), orSinDatos(alumno.genero())},
             {QStringLiteral("EDAD"), QStringLiteral("edad"),
              edad ? QStringLiteral("%1 años").arg(*edad) : QStringLiteral("Sin datos")},
             {QStringLiteral("GRUPO"), QStringLiteral("grupo"), grupoNombre}};
    for (const auto& row : rows)
        flow->addWidget(
            makeFigure(row.label, row.value, QStringLiteral("datoValor"), row.dato, kTitle, datos));
    layout->addWidget(datos);
    return card;
}

QWidget* buildAsistenciaCiclo(const StudentRecordData& record) {
    QFrame* card =
        makeRecordCard(QStringLiteral("cicloCard"), QStringLiteral("Asistencia del ciclo escolar"));
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(makeAttendanceFigures(record.anual, QStringLiteral("cicloTotal"), card));
    auto* row = new ResponsiveRow(760, 24, card);
    // Created without a parent, as `addBlock` gives it one.
    auto* chartBlock = new QWidget;
    auto* chartColumn = new QVBoxLayout(chartBlock);
    chartColumn->setContentsMargins(0, 8, 0, 0);
    chartColumn->setSpacing(6);
    chartColumn->addWidget(makeSubheading(QStringLiteral("Porcentaje de asistencia por mes"), chartBlock));
    // The chart paints long after this function returns, so the drawing callback keeps its own
    // copy of the months rather than a reference into `record`. `QList` shares its data, which
    // makes the copy cheap.
    const QList<MonthAttendance> meses = record.meses;
    auto* chart = new ReportChartView(
        [meses, style = screenChartStyle()](QPainter& painter, const QRectF& box) {
            paintMonthlyAttendanceChart(painter, box, meses, style);
        },
        240, chartBlock);
    chart->setObjectName(QStringLiteral("cicloChart"));
    chart->setAccessibleDescription(monthChartDescription(meses));
    chartColumn->addWidget(chart, 1);
    // The chart grows with the table beside it rather than leaving a blank under it.
    chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Shares of 5 and 6: in a row 1124 px wide, the 24 px spacing leaves 1100, so the chart gets
    // 500 and the table 600. The chart fills the row's height, while the table keeps its fixed
    // height at the top.
    row->addBlock(chartBlock, true, 5);
    row->addBlock(new MonthTable(record), false, 6);
    layout->addWidget(row);
    return card;
}

// The returned widget has no parent yet; the caller must place it in a layout or give it one,
// which then owns it.
QWidget* buildTrimestreFiguras(const StudentTrimesterRecord& trimestre) {
    auto* figures = new QWidget;
    auto* column = new QVBoxLayout(figures);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(makeSubheading(QStringLiteral("Promedio por campo formativo"), figures));
    // Copied for the same reason as the months of the year's chart: the callback must not depend
    // on `trimestre` still existing when it paints.
    const std::array<StudentFieldAverage, 5> campos = trimestre.calificaciones.campos;
    auto* chart = new ReportChartView(
        [campos, style = screenChartStyle()](QPainter& painter, const QRectF& box) {
            paintFieldAverageChart(painter, box, campos, style);
        },
        200, figures);
    chart->setObjectName(QStringLiteral("camposChart"));
    chart->setAccessibleDescription(fieldChartDescription(campos));
    // Hovering over the chart shows its averages in words.
    chart->setToolTip(chart->accessibleDescription());
    column->addWidget(chart);

    const StudentTrimesterGrades& grades = trimestre.calificaciones;
    auto* general = new QHBoxLayout;
    general->setSpacing(10);
    general->addWidget(makeCardText(QStringLiteral("Promedio general"), 13, 700, kText, 0, figures));
    QLabel* value = makeCardText(reportePromedio(grades.promedioGeneral), 22, 800,
                                 bandColor(grades.desempenoGeneral), 0, figures);
    value->setObjectName(QStringLiteral("promedioGeneralValue"));
    general->addWidget(value);
    QLabel* band = makeCardText(reporteDesempeno(grades.desempenoGeneral), 12, 700,
                                bandColor(grades.desempenoGeneral), 0, figures);
    band->setObjectName(QStringLiteral("desempenoGeneral"));
    // `setStyleSheet` replaces the whole sheet, so the pill is appended to what `makeCardText`
    // set, and its background comes later and wins. `HexArgb` is needed because the default colour
    // name drops the alpha, which would make the tint solid.
    band->setStyleSheet(band->styleSheet() +
                        QStringLiteral(" background: %1; border-radius: 11px; padding: 0 10px;")
                            .arg(withAlpha(bandColor(grades.desempenoGeneral), 0.12).name(QColor::HexArgb)));
    // Twice the 11 px radius, which gives the pill its round ends.
    band->setFixedHeight(22);
    general->addWidget(band);
    general->addStretch(1);
    column->addLayout(general);

    column->addSpacing(4);
    column->addWidget(makeSubheading(QStringLiteral("Asistencia del trimestre"), figures));
    column->addWidget(
        makeAttendanceFigures(trimestre.asistencia, QStringLiteral("trimestreAsistencia"), figures));

    column->addSpacing(4);
    column->addWidget(makeSubheading(QStringLiteral("Evidencias"), figures));
    column->addWidget(makeEvidenceList(trimestre.evidencias, figures));
    return figures;
}

} // namespace tavoru

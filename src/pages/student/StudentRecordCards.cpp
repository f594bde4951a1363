#include "StudentRecordCards.h"

#include "AppScope.h"
#include "AppThemeData.h"
#include "CampoSection.h"
#include "DashboardCard.h"
#include "FlowLayout.h"
#include "FormativeFieldStyle.h"
#include "FormativeFields.h"
#include "GradeBands.h"
#include "ObservacionProvider.h"
#include "ObservacionTrimestre.h"
#include "ParentsReport.h"
#include "RecordForm.h"
#include "ReportChartView.h"
#include "ReportCharts.h"
#include "SnackBar.h"
#include "SpanishDates.h"
#include "Widgets.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace tavoru {

namespace {

const QColor kTitle(0x212121);
const QColor kText(0x424242);
const QColor kMuted(0x757575);
const QColor kError(0xC62828);

QColor bandColor(const std::optional<Desempeno>& banda) {
    if (!banda)
        return QColor(0x9E9E9E);
    switch (*banda) {
    case Desempeno::Excelente:
        return QColor(0x2E7D32);
    case Desempeno::Sobresaliente:
        return QColor(0x00897B);
    case Desempeno::Basico:
        return QColor(0xEF6C00);
    case Desempeno::RequiereApoyo:
        break;
    }
    return QColor(0xC62828);
}

ChartStyle screenChartStyle() {
    ChartStyle style;
    style.font.setPixelSize(12);
    return style;
}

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
    for (const auto& count : counts)
        flow->addWidget(makeFigure(count.label, reporteConteo(count.count, summary), objectName, count.dato,
                                   kTitle, row));
    flow->addWidget(makeFigure(QStringLiteral("PORCENTAJE"), reportePorcentaje(summary.porcentaje),
                               objectName, QStringLiteral("porcentaje"),
                               summary.porcentaje ? QColor(0xD81B60) : kMuted, row));
    return row;
}

// One table of the school year, month by month: painted by a grid of plain labels under one style
// sheet, so ten months cost ten rows of labels and no per-label parsing.
QWidget* makeMonthTable(const StudentRecordData& record, QWidget* parent) {
    auto* table = new QFrame(parent);
    table->setObjectName(QStringLiteral("cicloTable"));
    table->setStyleSheet(QStringLiteral(
        "QLabel { background: transparent; color: #424242; font-size: 13px; padding: 3px 6px; }"
        "QLabel#cicloCabecera { color: #757575; font-size: 11px; font-weight: 700; "
        "border-bottom: 1px solid #E0E0E0; }"
        "QLabel#cicloCelda[columna=\"0\"] { font-weight: 600; color: #212121; }"
        "QLabel#cicloCelda[sinDatos=\"true\"] { color: #9E9E9E; }"
        "QLabel#cicloCelda[fila=\"total\"] { font-weight: 800; color: #212121; "
        "border-top: 1px solid #E0E0E0; }"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const QStringList headers{QStringLiteral("MES"),      QStringLiteral("ASIST."),  QStringLiteral("FALTAS"),
                              QStringLiteral("RETARDOS"), QStringLiteral("JUSTIF."), QStringLiteral("%")};
    for (int column = 0; column < headers.size(); ++column) {
        auto* header = new QLabel(headers.at(column), table);
        header->setObjectName(QStringLiteral("cicloCabecera"));
        header->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                         : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(header, 0, column);
    }
    int row = 1;
    auto addRow = [&](const QString& fila, const QString& nombre, const StudentAttendanceSummary& summary) {
        auto cell = [&](const QString& text, int column, int span) {
            auto* label = new QLabel(text, table);
            label->setObjectName(QStringLiteral("cicloCelda"));
            label->setProperty("fila", fila);
            label->setProperty("columna", column);
            label->setProperty("sinDatos", !summary.porcentaje && column > 0);
            label->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(label, row, column, 1, span);
        };
        cell(nombre, 0, 1);
        if (!summary.porcentaje) {
            // A month without marks reads once, across its figures, rather than as five zeros.
            cell(QStringLiteral("Sin datos"), 1, int(headers.size()) - 1);
        } else {
            cell(QString::number(summary.asistencias), 1, 1);
            cell(QString::number(summary.faltas), 2, 1);
            cell(QString::number(summary.retardos), 3, 1);
            cell(QString::number(summary.justificados), 4, 1);
            cell(reportePorcentaje(summary.porcentaje), 5, 1);
        }
        ++row;
    };
    for (const MonthAttendance& mes : record.meses)
        addRow(QStringLiteral("%1-%2").arg(mes.year).arg(mes.month, 2, 10, QLatin1Char('0')),
               QStringLiteral("%1 %2").arg(nombreMes(mes.month)).arg(mes.year), mes.summary);
    addRow(QStringLiteral("total"), QStringLiteral("Total del ciclo"), record.anual);
    grid->setColumnStretch(0, 1);
    return table;
}

QLabel* makeSubheading(const QString& text, QWidget* parent) {
    return makeCardText(text, 13, 800, kText, 0, parent);
}

// The trimester's evidences field by field, each with the student's grade or "Sin calificar".
QWidget* makeEvidenceList(const QList<StudentEvidenceGrade>& evidencias, QWidget* parent) {
    auto* list = new QWidget(parent);
    list->setObjectName(QStringLiteral("evidenciasList"));
    QString sheet = QStringLiteral(
        "QLabel { background: transparent; }"
        "QLabel#evidenciaNombre { color: #424242; font-size: 13px; }"
        "QLabel#evidenciaCalificacion { font-size: 12px; font-weight: bold; border-radius: 10px; "
        "padding: 0 8px; }"
        "QLabel#evidenciaCalificacion[sinCalificar=\"true\"] { color: #9E9E9E; font-weight: 600; }"
        "QLabel#evidenciaCampo { font-size: 12px; font-weight: 800; }");
    for (const GradeBand band : {GradeBand::High, GradeBand::Medium, GradeBand::Low}) {
        const QColor color = colorForBand(band);
        sheet += QStringLiteral("QLabel#evidenciaCalificacion[banda=\"%1\"] { color: %2; background: %3; }")
                     .arg(int(band))
                     .arg(color.name(), withAlpha(color, 0.12).name(QColor::HexArgb));
    }
    for (const QString& campo : camposFormativos())
        sheet += QStringLiteral("QLabel#evidenciaCampo[campo=\"%1\"] { color: %2; }")
                     .arg(campo, QColor(QRgb(colorForCampo(campo))).name());
    list->setStyleSheet(sheet);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (evidencias.isEmpty()) {
        QLabel* empty = makeCardText(QStringLiteral("Sin evidencias registradas en el trimestre."), 13, 500,
                                     kMuted, 0, list);
        empty->setObjectName(QStringLiteral("sinEvidencias"));
        column->addWidget(empty);
        return list;
    }
    QString campoActual;
    bool first = true;
    for (const StudentEvidenceGrade& evidencia : evidencias) {
        if (first || evidencia.campo != campoActual) {
            campoActual = evidencia.campo;
            auto* heading = new QLabel(campoActual, list);
            heading->setObjectName(QStringLiteral("evidenciaCampo"));
            heading->setProperty("campo", campoActual);
            heading->setWordWrap(true);
            if (!first)
                column->addSpacing(6);
            column->addWidget(heading);
            first = false;
        }
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* nombre = new ElidedLabel(evidencia.evidencia, list);
        nombre->setObjectName(QStringLiteral("evidenciaNombre"));
        line->addWidget(nombre, 1);
        auto* grade = new QLabel(unDecimal(evidencia.calificacion, QStringLiteral("Sin calificar")), list);
        grade->setObjectName(QStringLiteral("evidenciaCalificacion"));
        grade->setProperty("evidencia", evidencia.evidencia);
        grade->setProperty("sinCalificar", !evidencia.calificacion);
        if (evidencia.calificacion)
            grade->setProperty("banda", int(gradeBand(evidencia.calificacion)));
        grade->setFixedHeight(20);
        grade->setAlignment(Qt::AlignCenter);
        line->addWidget(grade);
        column->addLayout(line);
    }
    return list;
}

} // namespace

// ---- ResponsiveRow -----------------------------------------------------------------------------

ResponsiveRow::ResponsiveRow(int sideBySideMinWidth, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_threshold(sideBySideMinWidth)
    , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void ResponsiveRow::addBlock(QWidget* block, bool fillHeight) {
    block->setParent(this);
    // Equal shares side by side, whatever each block would like.
    block->setSizePolicy(QSizePolicy::Ignored, block->sizePolicy().verticalPolicy());
    m_layout->addWidget(block, 1, fillHeight ? Qt::Alignment() : Qt::AlignTop);
}

bool ResponsiveRow::sideBySide() const {
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void ResponsiveRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const auto direction =
        event->size().width() >= m_threshold ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

// ---- ObservacionEditor -------------------------------------------------------------------------

ObservacionEditor::ObservacionEditor(AppScope& scope, QString grupoId, QString alumnoId, int trimestre,
                                     QString stored, QWidget* parent)
    : QFrame(parent)
    , m_scope(scope)
    , m_grupoId(std::move(grupoId))
    , m_alumnoId(std::move(alumnoId))
    , m_trimestre(trimestre)
    , m_stored(std::move(stored))
    , m_edit(new QPlainTextEdit(this))
    , m_counter(new QLabel(this))
    , m_reason(makeCardText(QStringLiteral("La observación no puede pasar de %1 caracteres; acórtala para "
                                           "guardarla.")
                                .arg(ObservacionTrimestre::kMaxTexto),
                            12, 600, kError, 0, this))
    , m_save(makeButton(QStringLiteral("Guardar observación"), StyleRole::Primary, QStringLiteral("save"),
                        this)) {
    setObjectName(QStringLiteral("observacionEditor"));
    setProperty("trimestre", trimestre);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_edit->setObjectName(QStringLiteral("observacionEdit"));
    m_edit->setPlaceholderText(QStringLiteral("Escribe una observación sobre el alumno en este trimestre…"));
    m_edit->setPlainText(m_stored);
    m_edit->setTabChangesFocus(true);
    m_edit->setFixedHeight(96);
    setCapitalization(m_edit, Capitalization::Sentences);
    column->addWidget(m_edit);
    m_reason->setObjectName(QStringLiteral("observacionMotivo"));
    m_reason->setWordWrap(true);
    column->addWidget(m_reason);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_counter->setObjectName(QStringLiteral("observacionContador"));
    actions->addWidget(m_counter, 1);
    m_save->setObjectName(QStringLiteral("guardarObservacionButton"));
    actions->addWidget(m_save);
    column->addLayout(actions);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &ObservacionEditor::_refresh);
    connect(m_save, &QPushButton::clicked, this, &ObservacionEditor::_save);
    _refresh();
}

QString ObservacionEditor::text() const {
    return m_edit->toPlainText();
}

bool ObservacionEditor::isDirty() const {
    return text().trimmed() != m_stored.trimmed();
}

void ObservacionEditor::restoreDraft(const QString& draft, int cursorPosition, bool focused) {
    m_edit->setPlainText(draft);
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(std::clamp(cursorPosition, 0, int(draft.size())));
    m_edit->setTextCursor(cursor);
    if (focused)
        m_edit->setFocus();
}

int ObservacionEditor::cursorPosition() const {
    return m_edit->textCursor().position();
}

bool ObservacionEditor::editorHasFocus() const {
    return m_edit->hasFocus();
}

void ObservacionEditor::_refresh() {
    // Counted as the note is saved: trimmed, one per character, as the holder and the cloud count.
    const qsizetype characters = text().trimmed().toUcs4().size();
    const bool tooLong = characters > ObservacionTrimestre::kMaxTexto;
    m_counter->setText(QStringLiteral("%1/%2").arg(characters).arg(ObservacionTrimestre::kMaxTexto));
    m_counter->setStyleSheet(QStringLiteral("background: transparent; font-size: 12px; font-weight: 600; "
                                            "color: %1;")
                                 .arg((tooLong ? kError : kMuted).name()));
    m_counter->setProperty("excedido", tooLong);
    m_reason->setVisible(tooLong);
    m_save->setEnabled(isDirty() && !tooLong);
}

void ObservacionEditor::_save() {
    const QString texto = text();
    if (texto.trimmed().toUcs4().size() > ObservacionTrimestre::kMaxTexto || !isDirty())
        return;
    QPointer<ObservacionEditor> self(this);
    bool saved = false;
    // Saving notifies the holder, and the record is read again: this editor may be gone after it.
    if (!runReported(m_scope, QStringLiteral("No se pudo guardar la observación."), [&] {
            saved = m_scope.get<ObservacionProvider>().saveTexto(m_grupoId, m_alumnoId, m_trimestre, texto);
        }))
        return;
    if (!saved) {
        m_scope.snackBar().showMessage(
            QStringLiteral("La observación no se guardó: no puede pasar de %1 caracteres.")
                .arg(ObservacionTrimestre::kMaxTexto),
            SnackKind::Error);
        return;
    }
    if (self) {
        m_stored = texto.trimmed();
        _refresh();
    }
    m_scope.snackBar().showMessage(QStringLiteral("Observación guardada"), SnackKind::Success);
}

// ---- blocks ------------------------------------------------------------------------------------

QFrame* makeRecordCard(const QString& objectName, const QString& title, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FFFFFF; border: 1px solid #E8E8E8; "
                                       "border-radius: 16px; }")
                            .arg(objectName));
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
    auto* chartBlock = new QWidget;
    auto* chartColumn = new QVBoxLayout(chartBlock);
    chartColumn->setContentsMargins(0, 8, 0, 0);
    chartColumn->setSpacing(6);
    chartColumn->addWidget(makeSubheading(QStringLiteral("Porcentaje de asistencia por mes"), chartBlock));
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
    row->addBlock(chartBlock, true);
    row->addBlock(makeMonthTable(record, nullptr));
    layout->addWidget(row);
    return card;
}

QWidget* buildTrimestreFiguras(const StudentTrimesterRecord& trimestre) {
    auto* figures = new QWidget;
    auto* column = new QVBoxLayout(figures);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(makeSubheading(QStringLiteral("Promedio por campo formativo"), figures));
    const std::array<StudentFieldAverage, 5> campos = trimestre.calificaciones.campos;
    auto* chart = new ReportChartView(
        [campos, style = screenChartStyle()](QPainter& painter, const QRectF& box) {
            paintFieldAverageChart(painter, box, campos, style);
        },
        200, figures);
    chart->setObjectName(QStringLiteral("camposChart"));
    chart->setAccessibleDescription(fieldChartDescription(campos));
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
    band->setStyleSheet(band->styleSheet() +
                        QStringLiteral(" background: %1; border-radius: 11px; padding: 0 10px;")
                            .arg(withAlpha(bandColor(grades.desempenoGeneral), 0.12).name(QColor::HexArgb)));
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

/*
 * Turns figures that were computed elsewhere into two read-only views: a table of averages, built
 * by a free function, and a statistics tab, built in its class constructor. The local helpers make
 * the shared pieces, namely tinted boxes, pills, headline cards and progress bars. Per-field
 * values are matched to their field by position in camposFormativos(), so the arrays passed in
 * must follow that order. Neither view offers a way to change its figures afterwards; new data
 * means building a new widget. After construction, the tab reacts to its width and the table to
 * clicks on names.
 */
#include "TrimestreStatsTab.h"

#include "AppThemeData.h"
#include "CountText.h"
#include "DashboardCard.h"
#include "FormativeFieldStyle.h"
#include "FormativeFields.h"
#include "GradeBands.h"
#include "NameLink.h"
#include "TrimesterAttendance.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace tavoru {

namespace {

const QColor kPink(0xD81B60);
const QColor kTitle(0x212121);
const QColor kMuted(0x757575);
const QColor kRule(0xEEEEEE);

const QString kFinalRegistroToolTip = QStringLiteral(
    "Calificación ponderada por los porcentajes de los rasgos, como se imprime en el registro trimestral.");

// A thin rounded bar filled to `fraction` of its width.
class ProgressLine : public QWidget {
public:
    // The fraction is clamped to 0 to 1 before it is stored, so an average of 12 out of 10, passed
    // as 1.2, gives a full bar instead of one drawn past its track.
    ProgressLine(double fraction, const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_fraction(std::clamp(fraction, 0.0, 1.0))
        , m_color(color) {
        setObjectName(QStringLiteral("progressLine"));
        // Holds the clamped value, so reading the property gives what is painted and not what the
        // caller passed.
        setProperty("fraction", m_fraction);
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect());
        // Half the height rounds the ends completely: the fixed 8 px gives a radius of 4.
        const qreal radius = track.height() / 2;
        QPainterPath back;
        back.addRoundedRect(track, radius, radius);
        painter.fillPath(back, withAlpha(m_color, 0.15));
        // Zero leaves just the pale track. Without this return the minimum width below would draw
        // an 8 px dot for a value of nothing.
        if (m_fraction <= 0)
            return;
        QPainterPath fill;
        // The fill is never narrower than it is high, so its rounded ends keep their shape. On a
        // 200 px track a fraction of 0.01 would be 2 px wide and is drawn 8 px wide instead; 0.5
        // gives 100 px.
        fill.addRoundedRect(QRectF(track.left(), track.top(),
                                   std::max(track.height(), track.width() * m_fraction), track.height()),
                            radius, radius);
        painter.fillPath(fill, m_color);
    }

private:
    double m_fraction;
    QColor m_color;
};

QLabel* makePill(const QString& text, const QColor& color, QWidget* parent) {
    QLabel* pill = makeCardText(text, 12, 700, color, 0, parent);
    // The declarations are appended because setStyleSheet replaces the whole sheet, which would
    // lose what makeCardText set. HexArgb keeps the alpha in the colour name; the plain form drops
    // it, and the background would become as strong as the text colour passed above.
    pill->setStyleSheet(pill->styleSheet() +
                        QStringLiteral(" background: %1; border-radius: 11px; padding: 0 10px;")
                            .arg(withAlpha(color, 0.12).name(QColor::HexArgb)));
    // Twice the 11 px radius in the style sheet, which makes the ends half circles. Change the two
    // together.
    pill->setFixedHeight(22);
    pill->setAlignment(Qt::AlignCenter);
    return pill;
}

QFrame* makeBox(QWidget* parent, const QColor& tint = Qt::white) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("statsBox"));
    // The object name in the selector keeps the border on the box itself. QLabel derives from
    // QFrame, so a bare QFrame rule would also put a border around the labels inside.
    box->setStyleSheet(
        QStringLiteral("QFrame#statsBox { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(tint.name(QColor::HexArgb), kRule.name()));
    return box;
}

// A headline figure: title, large value, caption and, when there is a value, its bar.
QFrame* makeStatCard(const QString& objectName, const QString& title, const QString& value,
                     const QString& caption, const QColor& color, std::optional<double> fraction,
                     QWidget* parent) {
    QFrame* card = makeBox(parent, withAlpha(color, 0.06));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(6);
    layout->addWidget(makeCardText(title, 13, 700, color, 0, card));
    QLabel* valueLabel = makeCardText(value, 30, 800, color, 0, card);
    // The name goes on the value label, not on the card, because the boxes share one object name
    // and could not be told apart by it.
    valueLabel->setObjectName(objectName);
    layout->addWidget(valueLabel);
    layout->addWidget(makeCardText(caption, 12, 500, kMuted, 0, card));
    // No fraction means no bar at all, which differs from a fraction of 0, where ProgressLine
    // would still show its empty track.
    if (fraction) {
        layout->addSpacing(4);
        layout->addWidget(new ProgressLine(*fraction, color, card));
    }
    return card;
}

QColor bandColor(Desempeno banda) {
    // This overload of fromRgb ignores the alpha byte, so the band colour comes out opaque even if
    // the packed value carries none.
    return QColor::fromRgb(desempenoRgb(banda));
}

void addHeading(QVBoxLayout* layout, const QString& heading, const QString& subheading, QWidget* parent) {
    layout->addWidget(makeCardText(heading, 16, 800, kTitle, 0, parent));
    QLabel* sub = makeCardText(subheading, 12, 500, kMuted, 0, parent);
    // Wrapping lets the box become narrower than the sentence, which matters once the two halves
    // of the tab share the width.
    sub->setWordWrap(true);
    layout->addWidget(sub);
    layout->addSpacing(8);
}

QFrame* makeDistribution(const EstadisticasTrimestre& estadisticas, QWidget* parent) {
    QFrame* box = makeBox(parent);
    // Tells this box from the others, which carry the same object name.
    box->setProperty("role", QStringLiteral("distribucion"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    addHeading(layout, QStringLiteral("Distribución de Desempeño"),
               QStringLiteral("Estatus académico de los alumnos del grupo"), box);
    // The order of this list is the order of the rows, and a band without students still gets its
    // row. A value added to Desempeno does not show up until it is listed here as well.
    for (Desempeno banda :
         {Desempeno::Excelente, Desempeno::Sobresaliente, Desempeno::Basico, Desempeno::RequiereApoyo}) {
        const QColor color = bandColor(banda);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* dot = new QLabel(box);
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(color.name()));
        row->addWidget(dot, 0, Qt::AlignVCenter);
        row->addWidget(makeCardText(desempenoLabel(banda), 13, 600, QColor(0x424242), 0, box), 1);
        QLabel* pill = makePill(
            countText(estadisticas.alumnos(banda), QStringLiteral("alumno"), QStringLiteral("alumnos")),
            color, box);
        pill->setObjectName(QStringLiteral("bandaCount"));
        // The four pills share an object name, so the band label is stored to identify each one.
        pill->setProperty("banda", desempenoLabel(banda));
        row->addWidget(pill, 0, Qt::AlignVCenter);
        layout->addLayout(row);
    }
    return box;
}

QFrame* makeRendimientoCampos(const EstadisticasTrimestre& estadisticas, QWidget* parent) {
    QFrame* box = makeBox(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(6);
    addHeading(layout, QStringLiteral("Rendimiento por Campo Formativo"),
               QStringLiteral("Promedio grupal obtenido en cada campo"), box);
    const QStringList& campos = camposFormativos();
    for (int i = 0; i < campos.size(); ++i) {
        const QString& campo = campos.at(i);
        // The cast picks the QColor constructor for a packed value, which ignores the alpha byte
        // and gives an opaque colour.
        const QColor color(QRgb(colorForCampo(campo)));
        const std::optional<double> promedio = estadisticas.promediosCampos.at(size_t(i));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        QLabel* name = makeCardText(campo, 13, 600, QColor(0x424242), 0, box);
        name->setWordWrap(true);
        row->addWidget(name, 1);
        QLabel* pill = makePill(textoPromedioPositivo(promedio, QStringLiteral("—")), color, box);
        pill->setObjectName(QStringLiteral("campoPromedio"));
        pill->setProperty("campo", campo);
        row->addWidget(pill, 0, Qt::AlignVCenter);
        layout->addSpacing(6);
        layout->addLayout(row);
        // A missing, zero or negative average becomes 0, so the row keeps its bar as an empty
        // track and the fields stay evenly spaced. An average of 8.5 fills 0.85 of the line.
        const double value = promedio && *promedio > 0 ? *promedio : 0.0;
        layout->addWidget(new ProgressLine(value / 10.0, color, box));
    }
    // Takes up spare height, so the rows stay together at the top when the column beside this box
    // is taller.
    layout->addStretch(1);
    return box;
}

} // namespace

// The table is returned without a parent, so the caller must place it in a layout or delete it.
// The callback must hold a function, because calling an empty std::function on a click throws.
QWidget* buildAveragesTable(const QList<FilaPromedios>& filas,
                            const std::function<void(int numero)>& abrirFicha) {
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("averagesTable"));
    auto* layout = new QVBoxLayout(table);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (filas.isEmpty()) {
        QLabel* empty = makeCardText(QStringLiteral("Aún no hay alumnos inscritos en este grupo."), 14, 500,
                                     kMuted, 0, table);
        empty->setObjectName(QStringLiteral("sinAlumnosText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(160);
        layout->addWidget(empty);
        return table;
    }
    // One style sheet for every chip, selected by field index: a style sheet per chip would be parsed
    // once per chip, which a class of 45 makes noticeable on each redraw.
    QString sheet = QStringLiteral(
        "QFrame#promediosRow { background: #FFFFFF; border-bottom: 1px solid #EEEEEE; }"
        "QLabel { background: transparent; }"
        "QLabel#promedioNumero { color: #9E9E9E; font-size: 13px; font-weight: bold; }"
        "QLabel#promedioNombre { color: #212121; font-size: 14px; font-weight: 600; }"
        "QLabel#promedioChip { font-size: 12px; font-weight: bold; border-radius: 11px; padding: 0 8px; }"
        "QLabel#finalRegistro { color: #616161; font-size: 10px; }");
    const QStringList& campos = camposFormativos();
    for (int i = 0; i < campos.size(); ++i) {
        const QColor color(QRgb(colorForCampo(campos.at(i))));
        // The number in the selector must match the campoIndex property given to the chips below.
        // The first arg fills the index, the second fills both colours in a single pass.
        sheet += QStringLiteral("QLabel#promedioChip[campoIndex=\"%1\"] { color: %2; background: %3; }")
                     .arg(i)
                     .arg(color.name(), withAlpha(color, 0.1).name(QColor::HexArgb));
    }
    table->setStyleSheet(sheet);
    // Every chip of a field as wide as its widest value, so the fields line up in columns.
    QFont chipFont;
    // Size and weight repeat the promedioChip rule above, because the widths are measured before a
    // chip exists to take its font from the sheet. A change to one needs the same change here.
    chipFont.setPixelSize(12);
    chipFont.setBold(true);
    const QFontMetrics chipMetrics(chipFont);
    QList<int> chipWidths;
    // The value 10.0 stands for the widest text, having two digits before the point. Of the extra
    // 20 px, 16 cover the 8 px padding on both sides and 4 are spare.
    for (const QString& campo : campos)
        chipWidths.append(chipMetrics.horizontalAdvance(chipPromedioCampo(campo, 10.0)) + 20);
    QFont finalFont;
    finalFont.setPixelSize(10);
    const int finalWidth = QFontMetrics(finalFont).horizontalAdvance(textoFinalRegistro(10.0)) + 4;
    for (const FilaPromedios& fila : filas) {
        auto* row = new QFrame(table);
        row->setObjectName(QStringLiteral("promediosRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 10, 8, 10);
        line->setSpacing(8);
        auto* numero = new QLabel(QStringLiteral("%1.").arg(fila.numero), row);
        numero->setObjectName(QStringLiteral("promedioNumero"));
        numero->setFixedWidth(28);
        line->addWidget(numero);
        auto* nombre = new NameLink(fila.nombreCompleto, row);
        // The callback and the number are captured by value, since the caller's list and function
        // may be gone when the click comes. With the row as context, the connection ends when the
        // row is destroyed.
        QObject::connect(nombre, &NameLink::clicked, row,
                         [abrirFicha, numero = fila.numero] { abrirFicha(numero); });
        nombre->setObjectName(QStringLiteral("promedioNombre"));
        nombre->setMinimumWidth(120);
        line->addWidget(nombre, 1);
        for (int i = 0; i < campos.size(); ++i) {
            // The trimester's average above, the register's weighted final under it: the two differ
            // whenever the traits weigh differently, and the teacher should see which one is printed.
            auto* cell = new QWidget(row);
            auto* stack = new QVBoxLayout(cell);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(2);
            auto* chip = new QLabel(chipPromedioCampo(campos.at(i), fila.promedios.at(size_t(i))), cell);
            chip->setObjectName(QStringLiteral("promedioChip"));
            // Set before the chip is first shown, when the style rules are matched. Qt does not
            // match a property selector again on its own when the property changes later.
            chip->setProperty("campoIndex", i);
            chip->setFixedHeight(22);
            chip->setMinimumWidth(chipWidths.at(i));
            chip->setAlignment(Qt::AlignCenter);
            stack->addWidget(chip);
            auto* registro = new QLabel(textoFinalRegistro(fila.finalesRegistro.at(size_t(i))), cell);
            registro->setObjectName(QStringLiteral("finalRegistro"));
            registro->setProperty("campo", campos.at(i));
            registro->setToolTip(kFinalRegistroToolTip);
            registro->setAlignment(Qt::AlignCenter);
            stack->addWidget(registro);
            // Rows are separate layouts that know nothing of each other, so the columns line up
            // through equal minimum widths. The wider of chip and final decides.
            cell->setMinimumWidth(std::max(chipWidths.at(i), finalWidth));
            line->addWidget(cell);
        }
        layout->addWidget(row);
    }
    return table;
}

TrimestreStatsTab::TrimestreStatsTab(const EstadisticasTrimestre& estadisticas,
                                     std::optional<double> asistencia, const QColor& primary, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    setObjectName(QStringLiteral("statsTab"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(20);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(16);
    // The group average is a plain number in which zero or less counts as no data. Then the card
    // gets no bar; 8.2 fills 0.82 of it.
    const double promedio = estadisticas.promedioGrupo;
    leftLayout->addWidget(
        makeStatCard(QStringLiteral("promedioGrupoValue"), QStringLiteral("Promedio General del Grupo"),
                     textoPromedioPositivo(promedio, QStringLiteral("Sin datos")),
                     QStringLiteral("Basado en los 5 Campos Formativos NEM"), primary,
                     promedio > 0 ? std::optional<double>(promedio / 10.0) : std::nullopt, left));
    // Attendance is a percentage from 0 to 100, unlike the averages out of 10: 92.5 becomes 0.925.
    // Both an absent value and 0 leave the bar out.
    leftLayout->addWidget(makeStatCard(
        QStringLiteral("asistenciaPromedioValue"), QStringLiteral("Asistencia Promedio del Trimestre"),
        attendanceStatText(asistencia), QStringLiteral("Periodo del trimestre activo"), kPink,
        asistencia && *asistencia > 0 ? std::optional<double>(*asistencia / 100.0) : std::nullopt, left));
    leftLayout->addWidget(makeDistribution(estadisticas, left));
    leftLayout->addStretch(1);

    // Equal halves side by side, whatever each block would like.
    QFrame* right = makeRendimientoCampos(estadisticas, this);
    for (QWidget* block : {static_cast<QWidget*>(left), static_cast<QWidget*>(right)}) {
        // Ignored drops the width hints, so the equal stretch factors alone divide the row.
        block->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_layout->addWidget(block, 1);
    }
}

void TrimestreStatsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The limit itself counts as narrow: 800 px stacks the blocks, 801 px sets them side by side.
    // The direction is set only when it differs, so ordinary resizing does not invalidate the
    // layout again.
    const auto direction =
        event->size().width() > kSideBySideMinWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

} // namespace tavoru

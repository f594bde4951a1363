/*
 * Shows a group's trait matrix, one card per formative field, and lets the user add, edit and
 * remove traits. The provider holds the data: the tab keeps no list of its own, reads the traits
 * afresh at each redraw and sends changes back through runReported. The provider's changed signal
 * triggers _rebuild, which replaces the whole body. Loading waits until the tab is first shown,
 * and a busy indicator stands in until then.
 */
#include "RasgosEvaluarTab.h"

#include "AppScope.h"
#include "BusyIndicator.h"
#include "CampoSection.h"
#include "DialogService.h"
#include "FormativeFieldStyle.h"
#include "FormativeFields.h"
#include "ModalSheet.h"
#include "RasgoEvaluacionProvider.h"
#include "RasgoMatrizDialog.h"
#include "RecordForm.h"
#include "SnackBar.h"
#include "TraitPercentages.h"
#include "TraitRow.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// Backgrounds of the sum pill: green for a complete field, red otherwise.
const QColor kRed(0xD32F2F);
const QColor kGreen(0x2E7D32);

} // namespace

RasgosEvaluarTab::RasgosEvaluarTab(AppScope& scope, QString grupoId, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_grupoId(std::move(grupoId))
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("rasgosTab"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Using this tab as the context object ends the connection when the tab is destroyed, so the
    // lambda cannot run on a dead `this`.
    connect(&m_scope.get<RasgoEvaluacionProvider>(), &RecordProvider::changed, this, [this] { _rebuild(); });
    _rebuild();
}

void RasgosEvaluarTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The load is queued for the next event-loop turn, so the show event finishes first. m_loaded
    // is set right away, not when the data arrives: it means the load was requested, and it keeps
    // later show events from queuing another.
    if (!m_loaded)
        QTimer::singleShot(0, this, [this] { _loadRasgos(); });
    m_loaded = true;
}

void RasgosEvaluarTab::_loadRasgos() {
    // A failed load redraws from here instead of relying on the provider's signal. m_loaded is
    // already true by then, so the busy indicator gives way to the cards unless the provider still
    // reports that it is loading.
    if (!runReported(m_scope, QStringLiteral("No se pudieron cargar los rasgos"),
                     [this] { m_scope.get<RasgoEvaluacionProvider>().loadRasgos(m_grupoId); }))
        _rebuild();
}

// The provider's lookup takes a field but no group, so traits of other groups are dropped here.
// The cards and both dialogs take their traits from this method; bypassing it could mix another
// group's percentages into a sum.
QList<RasgoEvaluacion> RasgosEvaluarTab::_rasgosDe(const QString& campo) const {
    QList<RasgoEvaluacion> rasgos;
    for (const RasgoEvaluacion& rasgo : m_scope.get<RasgoEvaluacionProvider>().getRasgosPorCampo(campo)) {
        if (rasgo.grupoId() == m_grupoId)
            rasgos.append(rasgo);
    }
    return rasgos;
}

void RasgosEvaluarTab::_rebuild() {
    QWidget* body = nullptr;
    if (!m_loaded || m_scope.get<RasgoEvaluacionProvider>().isLoading()) {
        body = makeCenteredBusy();
    } else {
        auto* scroll = new QScrollArea;
        // The content follows the viewport's width, so the wrapped labels fold to fit; with the
        // horizontal bar turned off, wider content could not be reached with it.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* holder = new QWidget(scroll);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(24, 20, 24, 24);
        column->setSpacing(16);
        QLabel* heading = makeStyledLabel(QStringLiteral("Matriz de Evaluación Trimestral"), 20, true,
                                          m_scope.theme().primary, holder);
        heading->setObjectName(QStringLiteral("matrizTitle"));
        column->addWidget(heading);
        QLabel* text = makeLabel(
            QStringLiteral("Ajusta los rasgos (ej. Examen, Tareas, Participación) con los que evaluarás cada "
                           "Campo Formativo a lo largo del ciclo escolar en este grupo. Todos deben sumar "
                           "100 exactamente para tener validez oficial."),
            StyleRole::Muted, holder);
        text->setWordWrap(true);
        column->addWidget(text);
        // Fields without traits get a card too, since its button is where their first trait is
        // added.
        for (const QString& campo : camposFormativos())
            column->addWidget(_buildCampoSection(campo));
        // Takes up spare height, so the cards stay at the top of a tall window instead of
        // spreading out.
        column->addStretch(1);
        scroll->setWidget(holder);
        body = scroll;
    }
    replaceInLayout(m_layout, m_body, body);
}

QWidget* RasgosEvaluarTab::_buildCampoSection(const QString& campo) {
    const QList<RasgoEvaluacion> rasgos = _rasgosDe(campo);
    // The sum is worked out once, and the pill's text, its colour and the banner all derive from
    // it, so they cannot disagree within a card.
    const qint64 suma = sumaPorcentajesCampo(campo, rasgos);
    const bool completo = campoCompleto(suma);
    // Header in the field's colour, so each field is recognised at a glance as on the trimester page.
    const CampoCard card = makeCampoCard(campo);
    QVBoxLayout* column = card.column;
    QLabel* pill = makeLabel(pillSumaCampo(suma), std::nullopt, card.header);
    pill->setObjectName(QStringLiteral("sumaPill"));
    pill->setProperty("completo", completo);
    pill->setStyleSheet(
        QStringLiteral(
            "color: white; background: %1; border-radius: 12px; padding: 4px 12px; font-weight: bold;")
            .arg((completo ? kGreen : kRed).name()));
    card.headerRow->addWidget(pill);

    if (!completo) {
        QLabel* banner =
            makeLabel(QStringLiteral("¡Vaya! La suma de los rasgos no es 100%. Revisa tu configuración."),
                      std::nullopt, card.card);
        banner->setObjectName(QStringLiteral("sumaBanner"));
        banner->setWordWrap(true);
        banner->setStyleSheet(
            QStringLiteral("color: #B71C1C; background: #FFEBEE; border: 1px solid #EF9A9A; "
                           "border-radius: 6px; padding: 8px 12px; font-weight: 600;"));
        auto* bannerBox = new QVBoxLayout;
        bannerBox->setContentsMargins(16, 10, 16, 2);
        bannerBox->addWidget(banner);
        column->addLayout(bannerBox);
    }

    if (rasgos.isEmpty()) {
        QLabel* empty = makeLabel(QStringLiteral("Sin rasgos de evaluación"), StyleRole::Muted, card.card);
        empty->setObjectName(QStringLiteral("sinRasgosLabel"));
        empty->setContentsMargins(16, 12, 16, 4);
        column->addWidget(empty);
    }
    for (qsizetype i = 0; i < rasgos.size(); ++i)
        addCampoRow(card, _buildRasgoRow(rasgos.at(i), campo), i == 0);

    QPushButton* add = makeButton(QStringLiteral("Añadir nuevo rasgo"), StyleRole::BlueText,
                                  QStringLiteral("add_circle_outline"), card.card);
    add->setObjectName(QStringLiteral("addRasgoButton"));
    // The field's name is captured by copy: the click comes long after this method's reference
    // parameter has gone.
    connect(add, &QPushButton::clicked, this, [this, campo] { _showAddDialog(campo); });
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 4, 16, 0);
    footer->addWidget(add, 0, Qt::AlignLeft);
    footer->addStretch(1);
    column->addLayout(footer);
    return card.card;
}

QWidget* RasgosEvaluarTab::_buildRasgoRow(const RasgoEvaluacion& rasgo, const QString& campo) {
    // The cast selects QColor's QRgb constructor, which ignores the alpha bits and gives an opaque
    // colour.
    const QColor color(QRgb(colorForCampo(campo)));
    // Only "%1" is a placeholder; the last percent sign has no digit after it and stays as text,
    // so 30 gives "30%".
    auto* chip = new QPushButton(QStringLiteral("%1%").arg(rasgo.porcentaje()));
    chip->setObjectName(QStringLiteral("porcentajeChip"));
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(chipStyle(color, QStringLiteral("QPushButton")));
    // The chip and the row's own edit signal lead to the same dialog. Each lambda holds its own
    // copy of the trait, as it was when the row was built.
    connect(chip, &QPushButton::clicked, this, [this, rasgo] { _showEditDialog(rasgo); });
    auto* row = new TraitRow(rasgo, chip, QStringLiteral("Editar"),
                             {QStringLiteral("remove_circle_outline"), QStringLiteral("Remover"),
                              QStringLiteral("removeRasgoButton")});
    row->setEditOnClick(true);
    connect(row, &TraitRow::editRequested, this, [this, rasgo] { _showEditDialog(rasgo); });
    connect(row, &TraitRow::removeRequested, this, [this, rasgo] { _confirmDelete(rasgo); });
    return row;
}

void RasgosEvaluarTab::_showAddDialog(const QString& campo) {
    // Measured before the dialog opens and without the new trait. The suggestion derived from it
    // serves twice: as the prefilled percentage and in the hint.
    const qint64 suma = sumaPorcentajesCampo(campo, _rasgosDe(campo));
    const int restantes = puntosRestantesSugeridos(suma);
    auto save = [this, campo, suma](const RasgoMatrizEntrada& entrada) {
        // Returning false keeps the dialog open with its input, and also skips the congratulation
        // below, which must not appear for a trait that was not stored.
        if (!runReported(m_scope, QStringLiteral("No se pudo guardar el rasgo"), [&] {
                m_scope.get<RasgoEvaluacionProvider>().addRasgo(m_grupoId, campo, entrada.nombre,
                                                                entrada.porcentaje);
            }))
            return false;
        // `suma` is the captured sum from before the add, so the new percentage is passed
        // separately. Taking a fresh sum here could count the new trait twice.
        if (completaCampo(entrada.porcentaje, suma))
            m_scope.snackBar().showMessage(
                QStringLiteral("¡Excelente! Este campo formativo ha completado su 100%"), SnackKind::Success);
        return true;
    };
    openAsSheet(new RasgoMatrizDialog(QStringLiteral("Añadir a ") + campo, QString(), restantes,
                                      QStringLiteral("Puntos restantes sugeridos: %1").arg(restantes),
                                      QStringLiteral("Añadir Rasgo"), save, this));
}

void RasgosEvaluarTab::_showEditDialog(const RasgoEvaluacion& rasgo) {
    // The field's sum already includes this trait, so its current percentage is passed along with
    // it. The result feeds the hint alone; the save does not compare the entry with it, and a sum
    // that is off shows up in the card's pill and banner.
    const int disponibles = puntosDisponibles(
        rasgo.porcentaje(), sumaPorcentajesCampo(rasgo.campoFormativo(), _rasgosDe(rasgo.campoFormativo())));
    auto save = [this, rasgo](const RasgoMatrizEntrada& entrada) {
        return runReported(m_scope, QStringLiteral("No se pudo guardar el rasgo"), [&] {
            // The update starts from a copy of the trait the dialog was opened with and passes in
            // just the name and percentage that were entered.
            m_scope.get<RasgoEvaluacionProvider>().updateRasgo(
                rasgo.copyWith(entrada.nombre, entrada.porcentaje));
        });
    };
    openAsSheet(new RasgoMatrizDialog(QStringLiteral("Editar Rasgo"), rasgo.nombre(), rasgo.porcentaje(),
                                      QStringLiteral("Puntos disponibles en este campo: %1").arg(disponibles),
                                      QStringLiteral("Guardar Cambios"), save, this));
}

void RasgosEvaluarTab::_confirmDelete(const RasgoEvaluacion& rasgo) {
    // One arg() call: a name holding "%2" must not take the percentage's place.
    const QString text = QStringLiteral("¿Deseas remover \"%1\" (%2%)? Esta acción no sumará estos puntos de "
                                        "inmediato hasta que agregues uno nuevo.")
                             .arg(rasgo.nombre(), QString::number(rasgo.porcentaje()));
    // Declining leaves before the provider is touched.
    if (!m_scope.dialogs().confirm(this, QStringLiteral("Remover Rasgo"), text, QStringLiteral("Remover")))
        return;
    // The result is not needed: no form is open whose input would have to be kept, and runReported
    // is given the message for a failure.
    runReported(m_scope, QStringLiteral("No se pudo remover el rasgo"),
                [&] { m_scope.get<RasgoEvaluacionProvider>().deleteRasgo(rasgo); });
}

} // namespace tavoru

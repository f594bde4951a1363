/*
 * Shows a group's traits as one card per formative field and turns clicks on them into calls on
 * the shared RasgoEvaluacionProvider. The tab keeps no list of its own: each build filters the
 * provider's traits by group, then by field. The provider's change signal schedules the next
 * build, so what a dialog saves reaches the screen through the provider and not through the
 * dialog. Saving, editing and deleting go through runReported, which carries the message for a
 * failure.
 */
#include "RasgosTrimestreTab.h"

#include "AppScope.h"
#include "CampoSection.h"
#include "DialogService.h"
#include "FormativeFieldStyle.h"
#include "FormativeFields.h"
#include "Icons.h"
#include "ModalSheet.h"
#include "RasgoEvaluacionProvider.h"
#include "RasgoTrimestreDialog.h"
#include "RebuiltBody.h"
#include "RecordForm.h"
#include "TraitPercentages.h"
#include "TraitRow.h"
#include "Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavoru {

namespace {

const QColor kGreen(0x2E7D32);
const QColor kOrange(0xEF6C00);

} // namespace

// The build callback only stores `this` here. It first runs in rebuildNow(), after m_scope and
// m_grupoId are set, which _buildBody() needs.
RasgosTrimestreTab::RasgosTrimestreTab(AppScope& scope, QString grupoId, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_grupoId(std::move(grupoId))
    , m_body(new RebuiltBody([this] { return _buildBody(); }, this)) {
    setObjectName(QStringLiteral("rasgosTrimestreTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    connect(&m_scope.get<RasgoEvaluacionProvider>(), &RecordProvider::changed, m_body,
            &RebuiltBody::scheduleRebuild);
    // The first build is made directly, so the tab has its content before it is shown; later ones
    // wait for the change signal.
    m_body->rebuildNow();
}

// The holder is shared between pages, so traits of another group are skipped here. The filtered
// list is local and passed by reference to each section, which is fine because the sections are
// built before this returns.
QWidget* RasgosTrimestreTab::_buildBody() {
    QList<RasgoEvaluacion> rasgos;
    for (const RasgoEvaluacion& rasgo : m_scope.get<RasgoEvaluacionProvider>().rasgos()) {
        if (rasgo.grupoId() == m_grupoId)
            rasgos.append(rasgo);
    }
    return makeCamposColumn(QStringLiteral("rasgosBody"),
                            [&](const QString& campo) { return _buildCampoSection(campo, rasgos); });
}

// The sum is taken over this field's traits only, and its result alone picks the chip's icon and
// colour. A field without traits still gets its card, with the chip, the add button and a muted
// line in place of rows.
QWidget* RasgosTrimestreTab::_buildCampoSection(const QString& campo, const QList<RasgoEvaluacion>& rasgos) {
    QList<RasgoEvaluacion> rasgosCampo;
    for (const RasgoEvaluacion& rasgo : rasgos) {
        if (rasgo.campoFormativo() == campo)
            rasgosCampo.append(rasgo);
    }
    const qint64 suma = sumaPorcentajesCampo(campo, rasgosCampo);
    const bool completo = campoCompleto(suma);
    const CampoCard card = makeCampoCard(campo);
    auto* sumaChip = new QPushButton(
        materialIcon(completo ? QStringLiteral("check_circle") : QStringLiteral("warning_amber"),
                     completo ? kGreen : kOrange, 16),
        chipSumaCampo(suma), card.header);
    sumaChip->setObjectName(QStringLiteral("sumaChip"));
    sumaChip->setProperty("completo", completo);
    // The chip is a button only to have an icon beside its text. Without focus and with mouse
    // events passing through, it can be neither clicked nor reached with Tab.
    sumaChip->setFocusPolicy(Qt::NoFocus);
    sumaChip->setAttribute(Qt::WA_TransparentForMouseEvents);
    sumaChip->setStyleSheet(chipStyle(completo ? kGreen : kOrange, QStringLiteral("QPushButton")));
    card.headerRow->addWidget(sumaChip);
    QPushButton* agregar =
        makeCampoAction(card, campo, QStringLiteral("Agregar Rasgo"), QStringLiteral("agregarRasgoButton"));
    connect(agregar, &QPushButton::clicked, this, [this, campo] { _showAddRasgoDialog(campo); });

    if (rasgosCampo.isEmpty()) {
        QLabel* empty = makeLabel(QStringLiteral("Sin rasgos a evaluar"), StyleRole::Muted, card.card);
        empty->setObjectName(QStringLiteral("sinRasgosLabel"));
        empty->setContentsMargins(16, 14, 16, 6);
        card.column->addWidget(empty);
    }
    // Only the first row passes true as the last argument, so addCampoRow can tell it from those
    // that follow.
    for (qsizetype i = 0; i < rasgosCampo.size(); ++i)
        addCampoRow(card, _buildRasgoRow(rasgosCampo.at(i)), i == 0);
    return card.card;
}

QWidget* RasgosTrimestreTab::_buildRasgoRow(const RasgoEvaluacion& rasgo) {
    const QColor color(QRgb(colorForCampo(rasgo.campoFormativo())));
    // Only %1 is a placeholder; the last percent sign stays as text, so a trait of 40 reads
    // "Ponderación: 40%".
    QLabel* chip = makeLabel(QStringLiteral("Ponderación: %1%").arg(rasgo.porcentaje()));
    chip->setObjectName(QStringLiteral("ponderacionChip"));
    chip->setStyleSheet(chipStyle(color));
    auto* row = new TraitRow(rasgo, chip, QStringLiteral("Editar rasgo"),
                             {QStringLiteral("delete_outline"), QStringLiteral("Eliminar rasgo"),
                              QStringLiteral("deleteRasgoButton")});
    // Both lambdas copy the trait, because the reference points into a list that is gone once the
    // build returns, long before a click.
    connect(row, &TraitRow::editRequested, this, [this, rasgo] { _showEditRasgoDialog(rasgo); });
    connect(row, &TraitRow::removeRequested, this, [this, rasgo] { _confirmDeleteRasgo(rasgo); });
    return row;
}

// The callback returns runReported's result, so the dialog learns whether the trait was stored.
// Group and field come from this tab; the dialog supplies only name and percentage.
void RasgosTrimestreTab::_showAddRasgoDialog(const QString& campo) {
    auto save = [this, campo](const RasgoEntrada& entrada) {
        return runReported(m_scope, QStringLiteral("No se pudo guardar el rasgo."), [&] {
            m_scope.get<RasgoEvaluacionProvider>().addRasgo(m_grupoId, campo, entrada.nombre,
                                                            entrada.porcentaje);
        });
    };
    RasgoTrimestreDialog::Texts texts{
        QStringLiteral("Nuevo Rasgo de Evaluación"), QStringLiteral("Porcentaje de ponderación (1-100)"),
        QStringLiteral("Ej: 40"), QStringLiteral("Crear Rasgo"), mensajeRasgoNuevoInvalido()};
    openAsSheet(new RasgoTrimestreDialog(m_scope, texts, QString(), QString(), save, this));
}

// The edited trait is a copy of the one the row was built with, changed in name and percentage.
void RasgosTrimestreTab::_showEditRasgoDialog(const RasgoEvaluacion& rasgo) {
    auto save = [this, rasgo](const RasgoEntrada& entrada) {
        if (!runReported(m_scope, QStringLiteral("No se pudo guardar el rasgo."), [&] {
                m_scope.get<RasgoEvaluacionProvider>().updateRasgo(
                    rasgo.copyWith(entrada.nombre, entrada.porcentaje));
            }))
            return false;
        // Reached only after a successful update; a failed one has already returned false, and the
        // grades are left as they were.
        recargarCalificaciones(m_scope);
        return true;
    };
    RasgoTrimestreDialog::Texts texts{QStringLiteral("Editar Rasgo de Evaluación"),
                                      QStringLiteral("Porcentaje de ponderación (%)"), QString(),
                                      QStringLiteral("Guardar Cambios"), mensajeRasgoEditadoInvalido()};
    openAsSheet(new RasgoTrimestreDialog(m_scope, texts, rasgo.nombre(), QString::number(rasgo.porcentaje()),
                                         save, this));
}

void RasgosTrimestreTab::_confirmDeleteRasgo(const RasgoEvaluacion& rasgo) {
    const QString text =
        QStringLiteral("¿Estás seguro de eliminar el rasgo \"%1\"? Las actividades asociadas bajo "
                       "este rasgo quedarán huérfanas o se perderán.")
            .arg(rasgo.nombre());
    // The question comes first, and any answer but yes leaves before the provider is touched.
    if (!m_scope.dialogs().confirm(this, QStringLiteral("¿Eliminar Rasgo?"), text,
                                   QStringLiteral("Eliminar")))
        return;
    runReported(m_scope, QStringLiteral("No se pudo eliminar el rasgo."),
                [&] { m_scope.get<RasgoEvaluacionProvider>().deleteRasgo(rasgo); });
}

} // namespace tavoru

/*
 * Builds the form for a new activity and turns its contents into an Entrada. The date is kept in
 * m_fecha, and the button's text merely mirrors it, so _pickDate updates both together. _crear
 * reads the name and the trait when the button is pressed, adds m_fecha and passes the three to
 * m_save, whose answer decides whether the dialog closes.
 */
#include "NuevaEvidenciaDialog.h"

#include "AppScope.h"
#include "DialogService.h"
#include "FormField.h"
#include "NameText.h"
#include "TraitPercentages.h"
#include "TraitValidation.h"
#include "Widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

NuevaEvidenciaDialog::NuevaEvidenciaDialog(AppScope& scope, const QList<RasgoEvaluacion>& rasgos, Save save,
                                           QWidget* parent, QDateTime ahora)
    : QDialog(parent)
    , m_scope(scope)
    , m_save(std::move(save))
    , m_fecha(std::move(ahora)) {
    setObjectName(QStringLiteral("nuevaEvidenciaDialog"));
    // The dialog deletes itself once closed, so it has to be created with new and its pointer
    // dropped after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Nueva Actividad / Evidencia"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    QLabel* heading =
        makeStyledLabel(QStringLiteral("Nueva Actividad / Evidencia"), 20, true, QColor(0x212121), this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading);

    m_nombreField = FormField::text(QStringLiteral("Nombre de la actividad"), QStringLiteral("assignment"),
                                    QStringLiteral("Ej: Tarea 1, Examen Parcial, Exposición..."), this);
    m_nombreField->setObjectName(QStringLiteral("nombreField"));
    m_nombre = m_nombreField->lineEdit();
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_nombre->setMaxLength(nameFieldMaxLength(nameRules::actividad.maxCharacters));
    layout->addWidget(m_nombreField);

    FormField* rasgoField =
        FormField::comboBox(QStringLiteral("Ponderar bajo el Rasgo:"), QStringLiteral("balance"), this);
    m_rasgo = rasgoField->combo();
    m_rasgo->setObjectName(QStringLiteral("rasgo"));
    // Each item shows a label but carries the trait's id as its data; _crear reads that id, so the
    // label's wording can change freely.
    for (const RasgoEvaluacion& rasgo : rasgos)
        m_rasgo->addItem(etiquetaRasgo(rasgo), rasgo.id());
    // With an empty trait list the index stays at -1, which _crear refuses.
    m_rasgo->setCurrentIndex(0);
    layout->addWidget(rasgoField);

    layout->addWidget(makeLabel(QStringLiteral("Fecha de la actividad"), StyleRole::FieldLabel, this));
    m_fechaButton = makeButton(QString(), StyleRole::Outlined, QStringLiteral("calendar_today"), this);
    m_fechaButton->setObjectName(QStringLiteral("fechaButton"));
    m_fechaButton->setText(m_fecha.date().toString(QStringLiteral("dd/MM/yyyy")));
    connect(m_fechaButton, &QPushButton::clicked, this, &NuevaEvidenciaDialog::_pickDate);
    layout->addWidget(m_fechaButton, 0, Qt::AlignLeft);

    QPushButton* crear = addDialogActions(this, layout, QStringLiteral("Crear Actividad"), StyleRole::Primary,
                                          QStringLiteral("crearButton"));
    connect(crear, &QPushButton::clicked, this, &NuevaEvidenciaDialog::_crear);
    m_nombre->setFocus();
}

void NuevaEvidenciaDialog::_pickDate() {
    const std::optional<QDate> picked =
        m_scope.dialogs().pickDate(this, m_fecha.date(), QDate(2020, 1, 1), QDate(2030, 1, 1));
    if (!picked)
        return;
    // A picked day is stored at midnight: a dialog opened at 14:35 loses that time even if the
    // same day is picked again. Cancelling returns above and keeps it.
    m_fecha = QDateTime(*picked, QTime(0, 0));
    m_fechaButton->setText(m_fecha.date().toString(QStringLiteral("dd/MM/yyyy")));
}

void NuevaEvidenciaDialog::_crear() {
    const NameCheck check = checkName(m_nombre->text(), nameRules::actividad);
    // Set on each press and before the early return, so the field reflects the latest check rather
    // than an earlier one.
    m_nombreField->setError(check.problem);
    const std::optional<QString> nombre = nombreActividad(check.text);
    if (!check.ok() || !nombre || m_rasgo->currentIndex() < 0)
        return;
    if (m_save({*nombre, m_rasgo->currentData().toString(), m_fecha}))
        accept();
}

} // namespace tavoru

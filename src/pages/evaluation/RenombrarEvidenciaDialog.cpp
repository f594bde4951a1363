/*
 * Edits an activity's name in a single field and passes the checked result to the caller's
 * callback. The dialog stores nothing itself: the callback's answer decides whether it closes, so
 * a refused save leaves the typed text in place.
 */
#include "RenombrarEvidenciaDialog.h"

#include "FormField.h"
#include "NameText.h"
#include "TraitValidation.h"
#include "Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

RenombrarEvidenciaDialog::RenombrarEvidenciaDialog(const QString& nombre, Save save, QWidget* parent)
    : QDialog(parent)
    , m_save(std::move(save)) {
    setObjectName(QStringLiteral("renombrarEvidenciaDialog"));
    // The dialog deletes itself when it closes, so it must be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Renombrar Actividad"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    QLabel* heading =
        makeStyledLabel(QStringLiteral("Renombrar Actividad"), 20, true, QColor(0x212121), this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading);
    m_nombreField = FormField::text(QStringLiteral("Nombre de la actividad"), QStringLiteral("assignment"),
                                    QString(), this);
    m_nombreField->setObjectName(QStringLiteral("nombreField"));
    m_nombre = m_nombreField->lineEdit();
    m_nombre->setObjectName(QStringLiteral("nombre"));
    // The limit also holds for the name filled in below, since QLineEdit cuts longer text to its
    // maximum length.
    m_nombre->setMaxLength(nameFieldMaxLength(nameRules::actividad.maxCharacters));
    m_nombre->setText(nombre);
    layout->addWidget(m_nombreField);
    QPushButton* guardar = addDialogActions(this, layout, QStringLiteral("Guardar"), StyleRole::Primary,
                                            QStringLiteral("guardarButton"));
    connect(guardar, &QPushButton::clicked, this, &RenombrarEvidenciaDialog::_guardar);
    m_nombre->setFocus();
}

// The error is set on every attempt, so the field shows the outcome of the latest check. The
// conditions run left to right: m_save is called only when the check passed and nombreActividad
// gave a name.
void RenombrarEvidenciaDialog::_guardar() {
    const NameCheck check = checkName(m_nombre->text(), nameRules::actividad);
    m_nombreField->setError(check.problem);
    const std::optional<QString> nombre = nombreActividad(check.text);
    if (check.ok() && nombre && m_save(*nombre))
        accept();
}

} // namespace tavoru

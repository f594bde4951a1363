/*
 * Shows a name and a percentage field, prefilled by the caller, and on confirmation hands the
 * parsed pair to the `save` callback. The dialog knows nothing of groups or storage: title, hint,
 * button text and the write itself come from outside, which lets one class serve both adding and
 * editing.
 */
#include "RasgoMatrizDialog.h"

#include "FormField.h"
#include "NameText.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

RasgoMatrizDialog::RasgoMatrizDialog(const QString& title, const QString& nombre, int porcentaje,
                                     const QString& hint, const QString& confirmText, Save save,
                                     QWidget* parent)
    : QDialog(parent)
    , m_save(std::move(save))
    , m_nombreField(FormField::text(QStringLiteral("Nombre del Rasgo"), QStringLiteral("label")))
    , m_porcentajeField(FormField::text(QStringLiteral("Porcentaje (%)"), QStringLiteral("percent"))) {
    setObjectName(QStringLiteral("rasgoDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    QLabel* heading = makeStyledLabel(title, 20, true, QColor(0x212121), this);
    heading->setObjectName(QStringLiteral("rasgoDialogTitle"));
    layout->addWidget(heading);

    // The fields were created in the initializer list without a parent; from here on the dialog
    // owns them.
    m_nombreField->setParent(this);
    m_nombreField->setObjectName(QStringLiteral("nombreField"));
    m_nombreField->lineEdit()->setObjectName(QStringLiteral("nombre"));
    m_nombreField->lineEdit()->setMaxLength(nameFieldMaxLength(nameRules::rasgo.maxCharacters));
    m_nombreField->lineEdit()->setText(nombre);
    layout->addWidget(m_nombreField);

    m_porcentajeField->setParent(this);
    m_porcentajeField->setObjectName(QStringLiteral("porcentajeField"));
    QLineEdit* porcentajeEdit = m_porcentajeField->lineEdit();
    porcentajeEdit->setObjectName(QStringLiteral("porcentaje"));
    // A hint for on-screen keyboards, not a filter: other characters can still be typed, so the
    // text is parsed on confirmation.
    porcentajeEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    porcentajeEdit->setText(QString::number(porcentaje));
    layout->addWidget(m_porcentajeField);
    QLabel* hintLabel = makeLabel(hint, StyleRole::Muted, this);
    hintLabel->setObjectName(QStringLiteral("puntosHint"));
    hintLabel->setWordWrap(true);
    layout->addWidget(hintLabel);

    QPushButton* confirmar =
        addDialogActions(this, layout, confirmText, StyleRole::Primary, QStringLiteral("confirmarButton"));
    connect(confirmar, &QPushButton::clicked, this, &RasgoMatrizDialog::_confirmar);
    m_nombreField->lineEdit()->setFocus();
}

// Runs both checks before deciding anything, so a bad name and a bad percentage are reported in
// the same press.
void RasgoMatrizDialog::_confirmar() {
    const NameCheck nombre = checkName(m_nombreField->lineEdit()->text(), nameRules::rasgo);
    const RasgoMatrizEntrada entrada = leerRasgoMatriz(nombre.text, m_porcentajeField->lineEdit()->text());
    // The name has two possible messages but one place to show them: the parser's comes first, and
    // the name check's fills in when the parser has none.
    m_nombreField->setError(entrada.errorNombre.isEmpty() ? nombre.problem : entrada.errorNombre);
    m_porcentajeField->setError(entrada.errorPorcentaje);
    // The order matters: m_save writes, so it is called last, after both the entry and the name
    // have passed.
    if (entrada.valido() && nombre.ok() && m_save(entrada))
        accept();
}

} // namespace tavoru

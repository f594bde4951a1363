/*
 * Asks for a trait's name and percentage on the trimester page, with the wording supplied through
 * Texts. _confirmar checks the name, then parses the pair, then calls m_save, and stops at the
 * first step that fails. Problems go to the scope's snack bar instead of under the fields, so one
 * press reports one problem.
 */
#include "RasgoTrimestreDialog.h"

#include "AppScope.h"
#include "FormField.h"
#include "NameText.h"
#include "SnackBar.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// A "%" shown inside the right end of the field, after the number.
void addPercentSuffix(QLineEdit* edit) {
    // The sign is a child label laid over the line edit, not part of its text, so what is read
    // back on confirmation is just what was typed.
    auto* suffix = new QLabel(QStringLiteral("%"), edit);
    suffix->setObjectName(QStringLiteral("porcentajeSuffix"));
    suffix->setStyleSheet(QStringLiteral("color: #616161; font-weight: bold; background: transparent;"));
    auto* row = new QHBoxLayout(edit);
    row->setContentsMargins(0, 0, 12, 0);
    row->addStretch(1);
    row->addWidget(suffix);
    // Reserves room at the right so that long input does not run underneath the sign.
    edit->setTextMargins(0, 0, 20, 0);
}

} // namespace

RasgoTrimestreDialog::RasgoTrimestreDialog(AppScope& scope, Texts texts, const QString& nombre,
                                           const QString& porcentaje, Save save, QWidget* parent)
    : QDialog(parent)
    , m_scope(scope)
    , m_texts(std::move(texts))
    , m_save(std::move(save)) {
    setObjectName(QStringLiteral("rasgoTrimestreDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Read from the member, because the `texts` parameter has already been moved from.
    setWindowTitle(m_texts.title);
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    QLabel* heading = makeStyledLabel(m_texts.title, 20, true, QColor(0x212121), this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading);

    FormField* nombreField = FormField::text(QStringLiteral("Nombre del rasgo"), QStringLiteral("label"),
                                             QStringLiteral("Ej: Tareas, Examen, Participación..."), this);
    m_nombre = nombreField->lineEdit();
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_nombre->setMaxLength(nameFieldMaxLength(nameRules::rasgo.maxCharacters));
    m_nombre->setText(nombre);
    layout->addWidget(nombreField);

    FormField* porcentajeField =
        FormField::text(m_texts.porcentajeLabel, QStringLiteral("percent"), m_texts.porcentajeHint, this);
    m_porcentaje = porcentajeField->lineEdit();
    m_porcentaje->setObjectName(QStringLiteral("porcentaje"));
    // Advises on-screen keyboards only; a physical keyboard can still enter letters, which is why
    // the text is parsed in _confirmar.
    m_porcentaje->setInputMethodHints(Qt::ImhDigitsOnly);
    m_porcentaje->setText(porcentaje);
    addPercentSuffix(m_porcentaje);
    layout->addWidget(porcentajeField);

    QPushButton* confirmar = addDialogActions(this, layout, m_texts.confirm, StyleRole::Primary,
                                              QStringLiteral("confirmarButton"));
    connect(confirmar, &QPushButton::clicked, this, &RasgoTrimestreDialog::_confirmar);
    m_nombre->setFocus();
}

void RasgoTrimestreDialog::_confirmar() {
    const NameCheck nombre = checkName(m_nombre->text(), nameRules::rasgo);
    // The name goes first: if both inputs are bad, its specific message is shown and the
    // percentage is not looked at until the next press.
    if (!nombre.ok()) {
        m_scope.snackBar().showMessage(nombre.problem, SnackKind::Error);
        return;
    }
    const std::optional<RasgoEntrada> entrada = leerRasgoTrimestre(nombre.text, m_porcentaje->text());
    // The parser gives no reason for refusing, so the caller's general message is used. Returning
    // here leaves the dialog open with its text intact.
    if (!entrada) {
        m_scope.snackBar().showMessage(m_texts.invalidMessage, SnackKind::Error);
        return;
    }
    if (m_save(*entrada))
        accept();
}

} // namespace tavoru

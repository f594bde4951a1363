/*
 * Asks for a reason and records one day as an exception in the calendar of a work centre. The
 * constructor builds the form and keeps the character counter in step with the field.
 * _guardarSuspension checks the reason, closes the dialog and then stores the exception through
 * CalendarioProvider. Since the dialog is gone by then, a failure is reported in the snack bar.
 */
#include "SuspendClassDialog.h"

#include "AppScope.h"
#include "CalendarioProvider.h"
#include "SnackBar.h"
#include "Widgets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

// The dialog deletes itself once closed, so it must be created with new.
SuspendClassDialog::SuspendClassDialog(AppScope& scope, QString centroTrabajoId, QDate fecha, QWidget* parent)
    : QDialog(parent)
    , m_scope(scope)
    , m_centroTrabajoId(std::move(centroTrabajoId))
    , m_fecha(fecha) {
    setObjectName(QStringLiteral("suspendClassDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Suspender Clases"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Suspender Clases"), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    layout->addWidget(title);
    auto* text = new QLabel(QStringLiteral("Marcar el %1 como una excepción en el calendario.")
                                .arg(m_fecha.toString(QStringLiteral("d/M/yyyy"))),
                            this);
    text->setObjectName(QStringLiteral("suspendClassText"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: #424242;"));
    layout->addWidget(text);
    layout->addSpacing(4);
    layout->addWidget(
        makeLabel(QStringLiteral("Motivo (ej. Lluvia intensa, Ausencia)"), StyleRole::FieldLabel, this));
    m_motivo = new QLineEdit(this);
    m_motivo->setObjectName(QStringLiteral("motivoField"));
    m_motivo->setMaxLength(kMaxMotivo);
    m_motivo->setMinimumHeight(40);
    layout->addWidget(m_motivo);
    // The starting text is written by hand because textChanged fires only once the text changes.
    m_counter = new QLabel(QStringLiteral("0/%1").arg(kMaxMotivo), this);
    m_counter->setObjectName(QStringLiteral("motivoCounter"));
    m_counter->setAlignment(Qt::AlignRight);
    m_counter->setStyleSheet(QStringLiteral("color: #757575; font-size: 12px;"));
    layout->addWidget(m_counter);
    connect(m_motivo, &QLineEdit::textChanged, this, [this](const QString& motivo) {
        // Counts the text as typed, outer spaces included, which is also what the field's maximum
        // length limits; the stored reason is trimmed and can be shorter.
        m_counter->setText(QStringLiteral("%1/%2").arg(motivo.size()).arg(kMaxMotivo));
    });

    QPushButton* guardar = addDialogActions(this, layout, QStringLiteral("Guardar Suspensión"),
                                            StyleRole::Danger, QStringLiteral("guardarSuspensionButton"));
    connect(guardar, &QPushButton::clicked, this, &SuspendClassDialog::_guardarSuspension);
    m_motivo->setFocus();
}

void SuspendClassDialog::_guardarSuspension() {
    const QString motivo = m_motivo->text().trimmed();
    // A reason that is empty or only spaces stores nothing and leaves the dialog open.
    if (motivo.isEmpty())
        return;
    // Everything needed after accept() is copied to locals first, because closing sets off the
    // dialog's deletion and its members should not be relied on afterwards.
    AppScope& scope = m_scope;
    const QString centroTrabajoId = m_centroTrabajoId;
    const QDate fecha = m_fecha;
    accept();
    try {
        scope.get<CalendarioProvider>().addExcepcion(centroTrabajoId, fecha, motivo);
    } catch (const std::exception& error) {
        // The exception stops here: the log gets the technical cause and the user a general
        // message.
        qWarning() << "Class suspension not saved:" << error.what();
        scope.snackBar().showMessage(QStringLiteral("No se pudo guardar la suspensión."), SnackKind::Error);
    }
}

} // namespace tavoru

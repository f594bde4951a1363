/*
 * Asks for one grade in a small dialog and passes the checked number to a callback. The
 * constructor fills the field with the present grade, if there is one, and wires the save button
 * to _saveGrade, which parses the text, closes the dialog and calls the callback in that order.
 * The dialog stores nothing itself and keeps a reference to the scope, which must outlive it.
 */
#include "CalificacionDialog.h"

#include "AppScope.h"
#include "FormField.h"
#include "GradeEntry.h"
#include "SnackBar.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

CalificacionDialog::CalificacionDialog(AppScope& scope, const QString& alumno, const QString& actividad,
                                       std::optional<double> actual, Save save, QWidget* parent)
    : QDialog(parent)
    , m_scope(scope)
    , m_save(std::move(save)) {
    setObjectName(QStringLiteral("calificacionDialog"));
    // The dialog deletes itself once closed, so callers must not keep a pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Registrar Calificación"));
    setMinimumWidth(420);
    const QColor primary = m_scope.theme().primary;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(makeIconLabel(QStringLiteral("edit_note"), primary, 28, this));
    QLabel* title =
        makeStyledLabel(QStringLiteral("Registrar Calificación"), 20, true, QColor(0x212121), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    QLabel* nombre = makeStyledLabel(alumno, 16, true, primary, this);
    nombre->setObjectName(QStringLiteral("alumnoNombre"));
    nombre->setWordWrap(true);
    layout->addWidget(nombre);
    QLabel* actividadLabel = makeLabel(QStringLiteral("Actividad: ") + actividad, StyleRole::Muted, this);
    actividadLabel->setObjectName(QStringLiteral("actividadNombre"));
    actividadLabel->setWordWrap(true);
    layout->addWidget(actividadLabel);
    layout->addSpacing(4);

    FormField* field = FormField::text(QStringLiteral("Calificación (0 - 10)"), QStringLiteral("grade"),
                                       QStringLiteral("Ej: 8.5"), this);
    m_valor = field->lineEdit();
    m_valor->setObjectName(QStringLiteral("calificacion"));
    m_valor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_valor->setText(textoCalificacion(actual));
    // With the old grade selected, the first key typed replaces it.
    m_valor->selectAll();
    layout->addWidget(field);

    // The action is the dialog's default button, so Enter in the field saves through it too.
    QPushButton* guardar = addDialogActions(this, layout, QStringLiteral("Guardar"), StyleRole::Primary,
                                            QStringLiteral("guardarButton"));
    connect(guardar, &QPushButton::clicked, this, &CalificacionDialog::_saveGrade);
    m_valor->setFocus();
}

void CalificacionDialog::_saveGrade() {
    const std::optional<double> valor = parseCalificacion(m_valor->text());
    if (!valor) {
        // Returning before accept() keeps the dialog open with the text as typed, so it can be
        // corrected.
        m_scope.snackBar().showMessage(mensajeCalificacionInvalida(), SnackKind::Error);
        return;
    }
    // Closed before the write: the grade reaches the screen through the holder's notification, and a
    // failed write is reported by `save` itself.
    const Save save = m_save;
    accept();
    // The call goes through the local copy, so it needs no member of a dialog that is already
    // closed. An empty function would throw here; callers have to pass a real one.
    save(*valor);
}

} // namespace tavoru

/*
 * Builds a column of four buttons, each tied to one SignOutChoice, and returns the teacher's pick.
 * ask() runs the dialog modally; a click goes through choose(), which stores the choice and closes
 * the dialog, and ask() then reads it before the dialog is destroyed.
 */
#include "SignOutDialog.h"

#include "DialogService.h"
#include "SettingsTexts.h"
#include "Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavoru {

SignOutDialog::SignOutDialog(qint64 pending, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("signOutDialog"));
    setWindowTitle(QStringLiteral("Cerrar sesión"));
    setFixedWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(makeStyledLabel(QStringLiteral("Cerrar sesión"), 20, true, QColor(0x212121), this));
    QLabel* text = makeStyledLabel(signOutPendingText(pending), 14, false, QColor(0x424242), this);
    text->setObjectName(QStringLiteral("signOutText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(8);

    const auto addChoice = [this, layout](const QString& objectName, const QString& label, StyleRole role,
                                          const QString& icon, SignOutChoice choice) {
        QPushButton* button = makeButton(label, role, icon, this);
        button->setObjectName(objectName);
        // Inside a QDialog a push button is auto-default, so the focused one would take Enter.
        // With this off, Enter goes to the upload button, made the default below.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, choice] { choose(choice); });
        layout->addWidget(button);
        return button;
    };
    QPushButton* upload =
        addChoice(QStringLiteral("subirYCerrarButton"), QStringLiteral("Subir cambios y cerrar sesión"),
                  StyleRole::Primary, QStringLiteral("cloud_upload"), SignOutChoice::Upload);
    addChoice(QStringLiteral("respaldoYCerrarButton"), QStringLiteral("Guardar un respaldo…"),
              StyleRole::Outlined, QStringLiteral("save"), SignOutChoice::SaveBackup);
    addChoice(QStringLiteral("cerrarSinSubirButton"), QStringLiteral("Cerrar sesión sin subirlos"),
              StyleRole::RedText, {}, SignOutChoice::Discard);
    addChoice(QStringLiteral("cancelarButton"), QStringLiteral("Cancelar"), StyleRole::GreyText, {},
              SignOutChoice::Cancel);
    upload->setDefault(true);
}

void SignOutDialog::choose(SignOutChoice choice) {
    // Stored before accept() or reject(), which end the modal run that ask() is waiting on.
    m_choice = choice;
    if (choice == SignOutChoice::Cancel)
        reject();
    else
        accept();
}

SignOutChoice SignOutDialog::ask(DialogService& dialogs, QWidget* parent, qint64 pending) {
    SignOutDialog dialog(pending, parent);
    // Escape or the window's close button rejects without passing through choose(), and so counts
    // as Cancel.
    if (dialogs.runModal(dialog) != QDialog::Accepted)
        return SignOutChoice::Cancel;
    return dialog.choice();
}

} // namespace tavoru

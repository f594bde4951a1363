/*
 * Asks for a new password in a centred card and sends it to the backend, or signs the teacher out
 * when the recovery is cancelled. Both ways end in m_onFinished, which hands control back to
 * whoever opened the page. A refused or failed update does not call it, so the form stays open for
 * another try. _isLoading is set only while the update request runs, and blocks Enter and
 * cancelling during that time.
 */
#include "UpdatePasswordPage.h"

#include "AppScope.h"
#include "Async.h"
#include "AuthFailureText.h"
#include "BusyButton.h"
#include "ElevatedCard.h"
#include "FormField.h"
#include "PasswordVisibilityToggle.h"
#include "Services.h"
#include "SignOut.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "Widgets.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavoru {

namespace {
// Compared with the trimmed length. The message in _updatePassword names the 6 as well, so both
// must change together.
constexpr int kMinimumLength = 6;
constexpr int kCardMaxWidth = 440;
} // namespace

// The callback may be empty; it is tested before each call.
UpdatePasswordPage::UpdatePasswordPage(AppScope& scope, std::function<void()> onFinished, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_onFinished(std::move(onFinished)) {
    setObjectName(QStringLiteral("updatePasswordPage"));
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, StyleRole::Page);
    const ThemeData theme = m_scope.theme();

    auto* card = ElevatedCard::placeCentred(this, 36, kCardMaxWidth, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("updatePasswordCard"));

    QVBoxLayout* body = card->body();
    body->addWidget(
        makeCircleBadge(QStringLiteral("lock_reset"), theme.primary, theme.primaryContainer, 80, 44, card), 0,
        Qt::AlignHCenter);
    body->addSpacing(20);
    auto* title = makeLabel(QStringLiteral("Nueva Contraseña"), StyleRole::Title, card);
    title->setAlignment(Qt::AlignCenter);
    body->addWidget(title);
    body->addSpacing(8);
    auto* line = makeLabel(QStringLiteral("Ingresa tu nueva contraseña para acceder a tu cuenta."),
                           StyleRole::Subtitle, card);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    body->addWidget(line);
    body->addSpacing(28);

    m_passwordField =
        FormField::text(QStringLiteral("Nueva Contraseña"), QStringLiteral("lock"), QString(), card);
    m_passwordField->setObjectName(QStringLiteral("newPasswordField"));
    QLineEdit* password = m_passwordField->lineEdit();
    password->setObjectName(QStringLiteral("newPasswordInput"));
    addPasswordVisibilityToggle(password);
    body->addWidget(m_passwordField);
    body->addSpacing(24);

    m_updateButton = new BusyButton(QStringLiteral("Actualizar Contraseña"), 22, card);
    setRole(m_updateButton, StyleRole::Primary);
    m_updateButton->setObjectName(QStringLiteral("updatePasswordButton"));
    m_updateButton->spinner()->setObjectName(QStringLiteral("updatePasswordBusy"));
    m_updateButton->setProperty("big", true);
    m_updateButton->setFixedHeight(52);
    body->addWidget(m_updateButton);
    body->addSpacing(12);

    m_cancelButton =
        makeButton(QStringLiteral("Cancelar y regresar al inicio"), StyleRole::GreyText, QString(), card);
    m_cancelButton->setObjectName(QStringLiteral("cancelRecoveryButton"));
    body->addWidget(m_cancelButton, 0, Qt::AlignHCenter);

    connect(m_updateButton, &QPushButton::clicked, this, &UpdatePasswordPage::_updatePassword);
    // _updatePassword does not check _isLoading itself, so without this test Enter during a
    // request would send a second one.
    connect(password, &QLineEdit::returnPressed, this, [this] {
        if (!_isLoading)
            _updatePassword();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &UpdatePasswordPage::_cancel);
}

// Pairs the flag with the buttons. Both outcomes of the request must call it with false, or the
// page could be neither submitted nor cancelled.
void UpdatePasswordPage::_setBusy(bool busy) {
    _isLoading = busy;
    m_updateButton->setBusy(busy);
    m_cancelButton->setEnabled(!busy);
}

void UpdatePasswordPage::_updatePassword() {
    // Sign-in trims the password it is given, so the new one is stored trimmed too.
    const QString password = m_passwordField->lineEdit()->text().trimmed();
    // Measured after trimming: "abcde" typed with a blank on either side is 7 characters long but
    // counts as 5 and is refused before any request is made.
    if (password.size() < kMinimumLength) {
        m_scope.snackBar().showMessage(QStringLiteral("La contraseña debe tener al menos 6 caracteres"),
                                       SnackKind::Error);
        return;
    }
    _setBusy(true);
    runTask(
        this, m_scope.services().backend.updatePassword(password),
        [this] {
            // The order matters: the page's own state is restored and the message shown first,
            // because the callback may take the page down. Nothing here touches a member after it.
            _setBusy(false);
            m_scope.snackBar().showMessage(QStringLiteral("Contraseña actualizada correctamente."),
                                           SnackKind::Success);
            if (m_onFinished)
                m_onFinished();
        },
        [this](const std::exception_ptr& error) {
            // The typed password stays in the field, so the teacher can correct it or send it
            // again.
            _setBusy(false);
            m_scope.snackBar().showMessage(
                authFailureText(error, QStringLiteral("Ocurrió un error al actualizar la contraseña")),
                SnackKind::Error);
        });
}

void UpdatePasswordPage::_cancel() {
    if (_isLoading)
        return;
    // Disabled directly instead of through _setBusy, so isBusy() stays false during a sign-out.
    m_updateButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    signOutTeacher(
        m_scope, this, QStringLiteral("Error inesperado: "),
        [this](const std::exception_ptr& error) {
            // A failed sign-out is only logged and the recovery still ends. The set-up page
            // differs here: it stays open and lets the teacher try again.
            if (error)
                qWarning().noquote() << "Sign-out after a cancelled recovery failed:" << errorText(error);
            if (m_onFinished)
                m_onFinished();
        },
        [this] {
            // This outcome does not finish the recovery: the page stays, and both buttons have to
            // work again.
            m_updateButton->setEnabled(true);
            m_cancelButton->setEnabled(true);
        });
}

} // namespace tavoru

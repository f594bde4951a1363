#include "UpdatePasswordPage.h"

#include "AppScope.h"
#include "Async.h"
#include "AuthFailureText.h"
#include "BusyIndicator.h"
#include "ElevatedCard.h"
#include "FormField.h"
#include "Icons.h"
#include "Services.h"
#include "SignOut.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "Widgets.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavoru {

namespace {
constexpr int kMinimumLength = 6;
constexpr int kCardMaxWidth = 440;
} // namespace

UpdatePasswordPage::UpdatePasswordPage(AppScope& scope, std::function<void()> onFinished, QWidget* parent)
    : QWidget(parent)
    , _scope(scope)
    , _onFinished(std::move(onFinished)) {
    setObjectName(QStringLiteral("updatePasswordPage"));
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, StyleRole::Page);
    const ThemeData theme = _scope.theme();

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

    _passwordField =
        FormField::text(QStringLiteral("Nueva Contraseña"), QStringLiteral("lock"), QString(), card);
    _passwordField->setObjectName(QStringLiteral("newPasswordField"));
    QLineEdit* password = _passwordField->lineEdit();
    password->setObjectName(QStringLiteral("newPasswordInput"));
    password->setEchoMode(QLineEdit::Password);
    _eyeAction = password->addAction(QIcon(), QLineEdit::TrailingPosition);
    _eyeAction->setObjectName(QStringLiteral("togglePasswordVisibility"));
    connect(_eyeAction, &QAction::triggered, this, &UpdatePasswordPage::_togglePasswordVisibility);
    body->addWidget(_passwordField);
    body->addSpacing(24);

    _updateButton = makeButton(QStringLiteral("Actualizar Contraseña"), StyleRole::Primary, QString(), card);
    _updateButton->setObjectName(QStringLiteral("updatePasswordButton"));
    _updateButton->setProperty("big", true);
    _updateButton->setFixedHeight(52);
    auto* buttonLayout = new QHBoxLayout(_updateButton);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    _updateBusy = new BusyIndicator(22, Qt::white, _updateButton);
    _updateBusy->setObjectName(QStringLiteral("updatePasswordBusy"));
    _updateBusy->hide();
    buttonLayout->addWidget(_updateBusy, 0, Qt::AlignCenter);
    body->addWidget(_updateButton);
    body->addSpacing(12);

    _cancelButton =
        makeButton(QStringLiteral("Cancelar y regresar al inicio"), StyleRole::GreyText, QString(), card);
    _cancelButton->setObjectName(QStringLiteral("cancelRecoveryButton"));
    body->addWidget(_cancelButton, 0, Qt::AlignHCenter);

    connect(_updateButton, &QPushButton::clicked, this, &UpdatePasswordPage::_updatePassword);
    connect(password, &QLineEdit::returnPressed, this, [this] {
        if (!_isLoading)
            _updatePassword();
    });
    connect(_cancelButton, &QPushButton::clicked, this, &UpdatePasswordPage::_cancel);
    _obscurePassword = false;
    _togglePasswordVisibility(); // hidden, with the matching icon
}

void UpdatePasswordPage::_togglePasswordVisibility() {
    _obscurePassword = !_obscurePassword;
    _passwordField->lineEdit()->setEchoMode(_obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    _eyeAction->setIcon(
        materialIcon(_obscurePassword ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                     QColor(0x757575), 20));
    _eyeAction->setToolTip(_obscurePassword ? QStringLiteral("Mostrar contraseña")
                                            : QStringLiteral("Ocultar contraseña"));
}

void UpdatePasswordPage::_setBusy(bool busy) {
    _isLoading = busy;
    _updateButton->setEnabled(!busy);
    _updateButton->setText(busy ? QString() : QStringLiteral("Actualizar Contraseña"));
    _updateBusy->setVisible(busy);
    _cancelButton->setEnabled(!busy);
}

void UpdatePasswordPage::_updatePassword() {
    // Sign-in trims the password it is given, so the new one is stored trimmed too.
    const QString password = _passwordField->lineEdit()->text().trimmed();
    if (password.size() < kMinimumLength) {
        _scope.snackBar().showMessage(QStringLiteral("La contraseña debe tener al menos 6 caracteres"),
                                      SnackKind::Error);
        return;
    }
    _setBusy(true);
    runTask(
        this, _scope.services().backend.updatePassword(password),
        [this] {
            _setBusy(false);
            _scope.snackBar().showMessage(QStringLiteral("Contraseña actualizada correctamente."),
                                          SnackKind::Success);
            if (_onFinished)
                _onFinished();
        },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _scope.snackBar().showMessage(
                authFailureText(error, QStringLiteral("Ocurrió un error al actualizar la contraseña")),
                SnackKind::Error);
        });
}

void UpdatePasswordPage::_cancel() {
    if (_isLoading)
        return;
    _updateButton->setEnabled(false);
    _cancelButton->setEnabled(false);
    const bool started = signOutTeacher(
        _scope, this, QStringLiteral("Error inesperado: "), [this](const std::exception_ptr& error) {
            if (error)
                qWarning().noquote() << "Sign-out after a cancelled recovery failed:" << errorText(error);
            if (_onFinished)
                _onFinished();
        });
    if (!started) {
        _updateButton->setEnabled(true);
        _cancelButton->setEnabled(true);
    }
}

} // namespace tavoru

/*
 * Draws one card that serves sign-in, sign-up and password recovery: _setMode swaps the texts and
 * hides what a mode does not need, and _submit picks the request from m_mode. The mail and
 * password requests read the trimmed fields, stop with a message if a needed one is empty, set the
 * busy state and start a backend task whose callbacks clear it again; Google sign-in skips the
 * fields. The form must be built before _setMode runs, since that writes to its widgets. Sizes
 * follow the page height in resizeEvent, and the card slides in on the first show.
 */
#include "LoginPage.h"

#include "AppScope.h"
#include "Async.h"
#include "AuthFailureText.h"
#include "BusyButton.h"
#include "ElevatedCard.h"
#include "FadeSlideEffect.h"
#include "FormField.h"
#include "GoogleMark.h"
#include "HeroPanel.h"
#include "PasswordVisibilityToggle.h"
#include "Services.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "Widgets.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavoru {

namespace {

constexpr int kCardMaxWidth = 420;
constexpr int kFormPanelMinWidth = 440;
// Page heights below this use the compact gaps and padding; 720 itself still counts as normal.
constexpr int kCompactBelowHeight = 720;
constexpr int kEntranceMs = 800;
constexpr int kEntranceDistance = 40;

struct ModeTexts {
    QString title;
    QString subtitle;
    QString mainButton;
    QString switchQuestion;
    QString switchLink;
};

// SignIn leaves the switch and takes the return at the end, so a value is returned on every path,
// even for a mode outside the enum.
ModeTexts textsFor(LoginPage::Mode mode) {
    switch (mode) {
    case LoginPage::Mode::SignUp:
        return {QStringLiteral("Crea tu Cuenta"), QStringLiteral("Únete y sincroniza tus clases en la nube"),
                QStringLiteral("Completar Registro"), QStringLiteral("¿Ya tienes una cuenta?"),
                QStringLiteral("Inicia Sesión")};
    case LoginPage::Mode::Recovery:
        return {QStringLiteral("Recuperar Contraseña"),
                QStringLiteral("Ingresa tu correo y te enviaremos un enlace"),
                QStringLiteral("Enviar enlace de recuperación"), QStringLiteral("¿Recordaste tu contraseña?"),
                QStringLiteral("Inicia Sesión")};
    case LoginPage::Mode::SignIn:
        break;
    }
    return {QStringLiteral("Iniciar Sesión"), QStringLiteral("Ingresa tus credenciales para continuar"),
            QStringLiteral("Entrar al Dashboard"), QStringLiteral("¿No tienes una cuenta?"),
            QStringLiteral("Regístrate aquí")};
}

QWidget* orSeparator(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // This divider and the one after the label have equal stretch, so they share the remaining
    // width and keep the text in the middle.
    layout->addWidget(makeDivider(row), 1, Qt::AlignVCenter);
    auto* label = makeLabel(QStringLiteral("O conectarse con"), StyleRole::Muted, row);
    label->setStyleSheet(QStringLiteral("font-size: 13px;"));
    layout->addWidget(label);
    layout->addWidget(makeDivider(row), 1, Qt::AlignVCenter);
    return row;
}

} // namespace

LoginPage::LoginPage(AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope) {
    setObjectName(QStringLiteral("loginPage"));
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, StyleRole::Page);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_hero = new HeroPanel(m_scope.theme().primary, this);
    m_formPanel = _buildFormPanel();
    // Five parts to four while the window is wide enough; below that the form keeps its width and
    // the decorative panel gives way.
    layout->addWidget(m_hero, 5);
    layout->addWidget(m_formPanel, 4);
    // The title, captions and links are created empty; this first call fills them and decides
    // which rows show.
    _setMode(Mode::SignIn);
}

QWidget* LoginPage::_buildFormPanel() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginFormPanel"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At this minimum of 440 the side margins of 12 leave up to 416 pixels for the card, just
    // under its limit of 420.
    scroll->setMinimumWidth(kFormPanelMinWidth);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 4, 12, 4);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_card = new ElevatedCard(36, kCardMaxWidth, content);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The card takes nearly all the width through its stretch of 100, and the stretches beside it
    // centre it once it has reached its maximum.
    row->addWidget(m_card, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    scroll->setWidget(content);

    QVBoxLayout* body = m_card->body();
    // Gaps that shrink in short windows, so the whole form stays in view without scrolling.
    const auto gap = [this, body](int normal, int compact) {
        body->addSpacing(normal);
        // addSpacing appends its spacer as the last item, so count() - 1 finds it. The layout owns
        // the spacer; m_gaps borrows the pointer so that resizeEvent can change its height.
        m_gaps.push_back({body->itemAt(body->count() - 1)->spacerItem(), normal, compact});
    };
    m_title = makeLabel(QString(), StyleRole::Title, m_card);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    m_subtitle = makeLabel(QString(), StyleRole::Subtitle, m_card);
    m_subtitle->setObjectName(QStringLiteral("loginSubtitle"));
    m_subtitle->setWordWrap(true);
    body->addWidget(m_title);
    body->addSpacing(6);
    body->addWidget(m_subtitle);
    gap(28, 18);

    m_emailField = FormField::text(QStringLiteral("Correo Electrónico"), QStringLiteral("email"),
                                   QStringLiteral("nombre@correo.com"), m_card);
    m_emailField->setObjectName(QStringLiteral("emailField"));
    QLineEdit* email = m_emailField->lineEdit();
    email->setObjectName(QStringLiteral("emailInput"));
    // These are hints for input methods such as on-screen keyboards and do not check what is
    // typed.
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    body->addWidget(m_emailField);
    gap(16, 10);

    m_passwordField =
        FormField::text(QStringLiteral("Contraseña"), QStringLiteral("lock"), QString(), m_card);
    m_passwordField->setObjectName(QStringLiteral("passwordField"));
    QLineEdit* password = m_passwordField->lineEdit();
    password->setObjectName(QStringLiteral("passwordInput"));
    addPasswordVisibilityToggle(password);
    body->addWidget(m_passwordField);

    // The link has a row widget of its own, so hiding that widget also removes its top margin from
    // the card.
    m_forgotRow = new QWidget(m_card);
    auto* forgotLayout = new QHBoxLayout(m_forgotRow);
    forgotLayout->setContentsMargins(0, 4, 0, 0);
    forgotLayout->addStretch(1);
    auto* forgot =
        makeButton(QStringLiteral("¿Olvidaste tu contraseña?"), StyleRole::Text, QString(), m_forgotRow);
    forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    forgotLayout->addWidget(forgot);
    body->addWidget(m_forgotRow);
    gap(20, 12);

    // The caption stays empty here because it depends on the mode; _setMode supplies it through
    // setIdleText.
    m_mainButton = new BusyButton(QString(), 22, m_card);
    setRole(m_mainButton, StyleRole::Primary);
    m_mainButton->setObjectName(QStringLiteral("mainButton"));
    m_mainButton->spinner()->setObjectName(QStringLiteral("mainButtonBusy"));
    m_mainButton->setProperty("big", true);
    m_mainButton->setFixedHeight(52);
    body->addWidget(m_mainButton);

    // Separator and button share one widget, so a single setVisible call takes both away.
    m_googleSection = new QWidget(m_card);
    m_googleSection->setObjectName(QStringLiteral("googleSection"));
    auto* googleLayout = new QVBoxLayout(m_googleSection);
    googleLayout->setContentsMargins(0, 24, 0, 0);
    googleLayout->setSpacing(14);
    googleLayout->addWidget(orSeparator(m_googleSection));
    m_googleButton =
        makeButton(QStringLiteral("Continuar con Google"), StyleRole::Outlined, QString(), m_googleSection);
    m_googleButton->setObjectName(QStringLiteral("googleButton"));
    m_googleButton->setIcon(googleMarkIcon(18, 10));
    m_googleButton->setIconSize(QSize(28, 18));
    m_googleButton->setFixedHeight(48);
    googleLayout->addWidget(m_googleButton);
    body->addWidget(m_googleSection);
    gap(24, 14);

    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(0);
    switchRow->addStretch(1);
    m_switchLabel = makeLabel(QString(), StyleRole::Muted, m_card);
    m_switchLabel->setObjectName(QStringLiteral("switchModeLabel"));
    m_switchButton = makeButton(QString(), StyleRole::Text, QString(), m_card);
    m_switchButton->setObjectName(QStringLiteral("switchModeButton"));
    m_switchButton->setStyleSheet(QStringLiteral("font-weight: bold;"));
    switchRow->addWidget(m_switchLabel);
    switchRow->addWidget(m_switchButton);
    switchRow->addStretch(1);
    body->addLayout(switchRow);

    // Going to recovery this way keeps the typed address, whereas _switchMode clears both fields.
    connect(forgot, &QPushButton::clicked, this, [this] { _setMode(Mode::Recovery); });
    connect(m_switchButton, &QPushButton::clicked, this, &LoginPage::_switchMode);
    connect(m_mainButton, &QPushButton::clicked, this, &LoginPage::_submit);
    connect(m_googleButton, &QPushButton::clicked, this, &LoginPage::_signInWithGoogle);
    // Enter moves on to the password where there is one. In recovery mode the address is the only
    // field, so Enter sends it.
    connect(email, &QLineEdit::returnPressed, this, [this] {
        if (m_mode != Mode::Recovery) {
            m_passwordField->lineEdit()->setFocus();
            return;
        }
        // Enter does not pass through the main button, so the busy flag is tested here to keep a
        // second request from starting.
        if (!_isLoading)
            _sendRecoveryMail();
    });
    connect(password, &QLineEdit::returnPressed, this, [this] {
        if (_isLoading)
            return;
        // Recovery needs no branch, because the password field is hidden in that mode.
        if (m_mode == Mode::SignIn)
            _signIn();
        else if (m_mode == Mode::SignUp)
            _signUp();
    });
    return scroll;
}

// Show events come again whenever the page is hidden and shown, so the flag limits the entrance to
// the first one.
void LoginPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_entrancePlayed) {
        m_entrancePlayed = true;
        _playEntrance();
    }
}

// Picks the sizes from the height alone. At 719 pixels the gap under the subtitle is 18 and the
// card padding 24; at 720 they are 28 and 36.
void LoginPage::resizeEvent(QResizeEvent* event) {
    const bool compact = height() < kCompactBelowHeight;
    m_card->setPadding(compact ? 24 : 36);
    for (const Gap& gap : m_gaps) {
        const int size = compact ? gap.compact : gap.normal;
        gap.spacer->changeSize(0, size, QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    // The gap above the Google part belongs to it, so it goes away with it in recovery mode.
    m_googleSection->layout()->setContentsMargins(0, compact ? 16 : 24, 0, 0);
    // QSpacerItem::changeSize does not tell the layout, so its cached sizes are dropped by hand;
    // without this the new gaps might not take effect.
    m_card->body()->invalidate();
    QWidget::resizeEvent(event);
}

// Runs the progress from 0 to 1 in 800 ms, quickly at first and slowing towards the end.
void LoginPage::_playEntrance() {
    auto* effect = new FadeSlideEffect(kEntranceDistance, m_card);
    m_card->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(m_card);
    animation->setDuration(kEntranceMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutQuart);
    // The card owns the effect and deletes it when the effect is replaced or set to null, so the
    // callback checks a guarded pointer before using it.
    QPointer<FadeSlideEffect> alive(effect);
    connect(animation, &QVariantAnimation::valueChanged, effect, [alive](const QVariant& value) {
        if (alive)
            alive->setProgress(value.toReal());
    });
    // Painting through the effect costs an offscreen copy of the card on every frame: drop it
    // once the card has arrived.
    connect(animation, &QVariantAnimation::finished, m_card, [this] { m_card->setGraphicsEffect(nullptr); });
    // The animation deletes itself when it stops; if the card is destroyed earlier, it goes with
    // the card as its child.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The only place that assigns m_mode after construction, which keeps texts and visible parts in
// step with it. The typed values are left alone, since the move back from recovery wants to keep
// the address.
void LoginPage::_setMode(Mode mode) {
    m_mode = mode;
    const ModeTexts texts = textsFor(mode);
    m_title->setText(texts.title);
    m_subtitle->setText(texts.subtitle);
    m_switchLabel->setText(texts.switchQuestion);
    m_switchButton->setText(texts.switchLink);
    m_mainButton->setIdleText(texts.mainButton);
    m_passwordField->setVisible(mode != Mode::Recovery);
    // The recovery link belongs to signing in only, while the Google part below stays for sign-up
    // too.
    m_forgotRow->setVisible(mode == Mode::SignIn);
    m_googleSection->setVisible(mode != Mode::Recovery);
}

// SignIn leads to SignUp, and both other modes lead back to SignIn, which matches the link text
// "Inicia Sesión" that those two show.
void LoginPage::_switchMode() {
    _setMode(m_mode == Mode::SignIn ? Mode::SignUp : Mode::SignIn);
    m_emailField->lineEdit()->clear();
    m_passwordField->lineEdit()->clear();
}

// Every request calls this with true before it starts and with false in both callbacks; a callback
// that left it out would keep the form blocked. The Enter handlers read the flag, since they
// bypass the buttons.
void LoginPage::_setBusy(bool busy) {
    _isLoading = busy;
    m_mainButton->setBusy(busy);
    m_googleButton->setEnabled(!busy);
}

void LoginPage::_submit() {
    switch (m_mode) {
    case Mode::SignIn:
        _signIn();
        break;
    case Mode::SignUp:
        _signUp();
        break;
    case Mode::Recovery:
        _sendRecoveryMail();
        break;
    }
}

void LoginPage::_signIn() {
    const QString email = m_emailField->lineEdit()->text().trimmed();
    // The password is trimmed here and in _signUp, and the two must stay alike: " abc " is
    // registered as "abc" and has to be sent as "abc" again. One made only of spaces counts as
    // empty.
    const QString password = m_passwordField->lineEdit()->text().trimmed();
    if (email.isEmpty() || password.isEmpty()) {
        _showError(QStringLiteral("Por favor, ingresa tu correo y contraseña"));
        return;
    }
    _setBusy(true);
    // Success only ends the busy state, because leaving the page is up to the session gate. A
    // failure shows the known sentence for it or the fixed one given here.
    runTask(
        this, m_scope.services().backend.signInWithPassword(email, password),
        [this](const Session&) { _setBusy(false); },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showError(
                authFailureText(error, QStringLiteral("Ocurrió un error inesperado al iniciar sesión")));
        });
}

void LoginPage::_signUp() {
    const QString email = m_emailField->lineEdit()->text().trimmed();
    const QString password = m_passwordField->lineEdit()->text().trimmed();
    if (email.isEmpty() || password.isEmpty()) {
        _showError(QStringLiteral("Por favor, ingresa un correo y contraseña para registrarte"));
        return;
    }
    _setBusy(true);
    // The callback ignores whether a session came back, so the message is the same in both cases,
    // and the page stays in sign-up mode with the fields filled.
    runTask(
        this, m_scope.services().backend.signUp(email, password),
        [this](const std::optional<Session>&) {
            _setBusy(false);
            m_scope.snackBar().showMessage(QStringLiteral("Registro exitoso. Revisa la consola de Supabase."),
                                           SnackKind::Success);
        },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showError(
                authFailureText(error, QStringLiteral("Ocurrió un error al intentar registrar la cuenta")));
        });
}

// Reads the address only. Success returns to sign-in with the address still in its field, while a
// failure stays in recovery mode so that it can be sent again.
void LoginPage::_sendRecoveryMail() {
    const QString email = m_emailField->lineEdit()->text().trimmed();
    if (email.isEmpty()) {
        _showError(QStringLiteral("Por favor, ingresa tu correo para recuperar la contraseña"));
        return;
    }
    _setBusy(true);
    runTask(
        this,
        m_scope.services().backend.resetPasswordForEmail(email,
                                                         QUrl(QStringLiteral("tavoruapp://reset-callback/"))),
        [this] {
            _setBusy(false);
            m_scope.snackBar().showMessage(
                QStringLiteral("Correo de recuperación enviado. Revisa tu bandeja de entrada."),
                SnackKind::Success);
            _setMode(Mode::SignIn);
        },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showError(
                authFailureText(error, QStringLiteral("Ocurrió un error al intentar enviar el correo")));
        });
}

// Needs no field, so there is no check before the busy state. Its success callback receives no
// session and just frees the form again.
void LoginPage::_signInWithGoogle() {
    _setBusy(true);
    runTask(
        this,
        m_scope.services().backend.signInWithGoogle(QUrl(QStringLiteral("tavoruapp://login-callback/"))),
        [this] { _setBusy(false); },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showError(
                authFailureText(error, QStringLiteral("Ocurrió un error inesperado con Google Sign-In")));
        });
}

// Empty fields and failed requests both end here, so they look the same to the teacher.
void LoginPage::_showError(const QString& message) {
    m_scope.snackBar().showMessage(message, SnackKind::Error);
}

} // namespace tavoru

#include "LoginPage.h"

#include "AppScope.h"
#include "Async.h"
#include "AuthFailureText.h"
#include "BusyIndicator.h"
#include "ElevatedCard.h"
#include "FormField.h"
#include "Icons.h"
#include "Services.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "Widgets.h"

#include <QAction>
#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

#include <utility>

namespace tavoru {

namespace {

constexpr int kCardMaxWidth = 420;
constexpr int kFormPanelMinWidth = 440;
constexpr int kCompactBelowHeight = 720;
constexpr int kEntranceMs = 800;
constexpr int kEntranceDistance = 40;
constexpr int kBobHalfPeriodMs = 3000;
constexpr qreal kBobFraction = 0.08;

struct ModeTexts {
    QString title;
    QString subtitle;
    QString mainButton;
    QString switchQuestion;
    QString switchLink;
};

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

// The ease-in-out of the bobbing icon: slow at both turning points.
QEasingCurve easeInOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Fades its widget in while moving it up from `distance` pixels below its place.
class FadeSlideEffect : public QGraphicsEffect {
public:
    FadeSlideEffect(int distance, QObject* parent)
        : QGraphicsEffect(parent)
        , m_distance(distance) {}

    void setProgress(qreal progress) {
        m_progress = progress;
        update();
    }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, m_distance); }

    void draw(QPainter* painter) override {
        const Qt::CoordinateSystem system = sourceIsPixmap() ? Qt::LogicalCoordinates : Qt::DeviceCoordinates;
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(system, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        qreal shift = (1.0 - m_progress) * m_distance;
        painter->save();
        if (system == Qt::DeviceCoordinates) {
            shift *= painter->device()->devicePixelRatio();
            painter->setWorldTransform(QTransform());
        }
        painter->setOpacity(m_progress);
        painter->drawPixmap(QPointF(offset) + QPointF(0, shift), pixmap);
        painter->restore();
    }

private:
    int m_distance;
    qreal m_progress = 0.0;
};

// The school icon in its faint circle, moving down by 8 % of its height and back, for as long as
// it is shown.
class BobbingBadge : public QWidget {
public:
    BobbingBadge(int diameter, QWidget* parent)
        : QWidget(parent)
        , m_diameter(diameter)
        , m_group(new QSequentialAnimationGroup(this)) {
        setObjectName(QStringLiteral("loginBadge"));
        setFixedSize(diameter, diameter + qCeil(diameter * kBobFraction) + 1);
        for (const auto& [from, to] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}}) {
            auto* half = new QVariantAnimation(m_group);
            half->setDuration(kBobHalfPeriodMs);
            half->setStartValue(from);
            half->setEndValue(to);
            half->setEasingCurve(easeInOut());
            connect(half, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                m_offset = value.toReal();
                update();
            });
            m_group->addAnimation(half);
        }
        m_group->setLoopCount(-1);
    }

protected:
    void showEvent(QShowEvent* event) override {
        if (m_group->state() == QAbstractAnimation::Paused)
            m_group->resume();
        else if (m_group->state() == QAbstractAnimation::Stopped)
            m_group->start();
        QWidget::showEvent(event);
    }
    void hideEvent(QHideEvent* event) override {
        if (m_group->state() == QAbstractAnimation::Running)
            m_group->pause();
        QWidget::hideEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(0, m_offset * m_diameter * kBobFraction, m_diameter, m_diameter);
        painter.setPen(QPen(QColor(255, 255, 255, 60), 1.5));
        painter.setBrush(QColor(255, 255, 255, 38));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        const int iconSize = qRound(m_diameter * 0.52);
        const QPixmap icon = materialPixmap(QStringLiteral("school"), Qt::white, iconSize);
        painter.drawPixmap(
            QPointF(circle.center().x() - iconSize / 2.0, circle.center().y() - iconSize / 2.0), icon);
    }

private:
    int m_diameter;
    qreal m_offset = 0.0;
    QSequentialAnimationGroup* m_group;
};

// The decorative half: the primary colour fading diagonally to 80 %, two large faint circles, the
// bobbing school badge and the product's name.
class HeroPanel : public QWidget {
public:
    HeroPanel(const QColor& primary, QWidget* parent)
        : QWidget(parent)
        , m_primary(primary) {
        setObjectName(QStringLiteral("loginHero"));
        setMinimumWidth(300);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(32, 32, 32, 32);
        layout->setSpacing(0);
        layout->addStretch(1);
        layout->addWidget(new BobbingBadge(168, this), 0, Qt::AlignHCenter);
        layout->addSpacing(28);
        auto* title = new QLabel(QStringLiteral("Tavoru App Pro"), this);
        title->setObjectName(QStringLiteral("heroTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 38px; font-weight: bold; "
                                            "letter-spacing: 0.5px; background: transparent;"));
        layout->addWidget(title);
        layout->addSpacing(14);
        auto* subtitle =
            new QLabel(QStringLiteral("La herramienta definitiva para la\nNueva Escuela Mexicana"), this);
        subtitle->setObjectName(QStringLiteral("heroSubtitle"));
        subtitle->setAlignment(Qt::AlignCenter);
        subtitle->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.85); font-size: 18px; "
                                               "line-height: 140%; background: transparent;"));
        layout->addWidget(subtitle);
        layout->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        painter.fillRect(area, Qt::white);
        QColor faded = m_primary;
        faded.setAlphaF(0.8);
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0.0, m_primary);
        gradient.setColorAt(1.0, faded);
        painter.fillRect(area, gradient);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 20));
        const qreal big = qMax(area.width(), area.height()) * 0.62;
        painter.drawEllipse(QPointF(area.right() - big * 0.12, area.top() + big * 0.08), big / 2, big / 2);
        const qreal small = qMax(area.width(), area.height()) * 0.46;
        painter.drawEllipse(QPointF(area.left() + small * 0.1, area.bottom() - small * 0.05), small / 2,
                            small / 2);
    }

private:
    QColor m_primary;
};

// The multicoloured "G" of the Google button, with room after it so the text does not touch it.
QIcon googleIcon(int size, int gapAfter) {
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size + gapAfter, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = size * 0.2;
    const QRectF ring = QRectF(0, 0, size, size).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const auto arc = [&](const QColor& color, qreal start, qreal span) {
        painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
        painter.drawArc(ring, qRound(start * 16), qRound(span * 16));
    };
    arc(QColor(0xEA4335), 42, 118);  // red, top
    arc(QColor(0xFBBC05), 158, 46);  // yellow, left
    arc(QColor(0x34A853), 202, 118); // green, bottom
    arc(QColor(0x4285F4), 318, 42);  // blue, right
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4285F4));
    painter.drawRect(QRectF(size / 2.0, size / 2.0 - stroke / 2, size / 2.0, stroke));
    return QIcon(pixmap);
}

QWidget* orSeparator(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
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
    , _scope(scope) {
    setObjectName(QStringLiteral("loginPage"));
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, StyleRole::Page);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _hero = new HeroPanel(_scope.theme().primary, this);
    _formPanel = _buildFormPanel();
    // Five parts to four while the window is wide enough; below that the form keeps its width and
    // the decorative panel gives way.
    layout->addWidget(_hero, 5);
    layout->addWidget(_formPanel, 4);
    _setMode(Mode::SignIn);
}

QWidget* LoginPage::_buildFormPanel() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginFormPanel"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(kFormPanelMinWidth);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 4, 12, 4);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    _card = new ElevatedCard(36, kCardMaxWidth, content);
    _card->setObjectName(QStringLiteral("loginCard"));
    _card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(_card, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    scroll->setWidget(content);

    QVBoxLayout* body = _card->body();
    // Gaps that shrink in short windows, so the whole form stays in view without scrolling.
    const auto gap = [this, body](int normal, int compact) {
        body->addSpacing(normal);
        _gaps.push_back({body->itemAt(body->count() - 1)->spacerItem(), normal, compact});
    };
    _title = makeLabel(QString(), StyleRole::Title, _card);
    _title->setObjectName(QStringLiteral("loginTitle"));
    _subtitle = makeLabel(QString(), StyleRole::Subtitle, _card);
    _subtitle->setObjectName(QStringLiteral("loginSubtitle"));
    _subtitle->setWordWrap(true);
    body->addWidget(_title);
    body->addSpacing(6);
    body->addWidget(_subtitle);
    gap(28, 18);

    _emailField = FormField::text(QStringLiteral("Correo Electrónico"), QStringLiteral("email"),
                                  QStringLiteral("nombre@correo.com"), _card);
    _emailField->setObjectName(QStringLiteral("emailField"));
    QLineEdit* email = _emailField->lineEdit();
    email->setObjectName(QStringLiteral("emailInput"));
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    body->addWidget(_emailField);
    gap(16, 10);

    _passwordField = FormField::text(QStringLiteral("Contraseña"), QStringLiteral("lock"), QString(), _card);
    _passwordField->setObjectName(QStringLiteral("passwordField"));
    QLineEdit* password = _passwordField->lineEdit();
    password->setObjectName(QStringLiteral("passwordInput"));
    password->setEchoMode(QLineEdit::Password);
    _eyeAction = password->addAction(QIcon(), QLineEdit::TrailingPosition);
    _eyeAction->setObjectName(QStringLiteral("togglePasswordVisibility"));
    connect(_eyeAction, &QAction::triggered, this, &LoginPage::_togglePasswordVisibility);
    body->addWidget(_passwordField);

    _forgotRow = new QWidget(_card);
    auto* forgotLayout = new QHBoxLayout(_forgotRow);
    forgotLayout->setContentsMargins(0, 4, 0, 0);
    forgotLayout->addStretch(1);
    auto* forgot =
        makeButton(QStringLiteral("¿Olvidaste tu contraseña?"), StyleRole::Text, QString(), _forgotRow);
    forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    forgotLayout->addWidget(forgot);
    body->addWidget(_forgotRow);
    gap(20, 12);

    _mainButton = makeButton(QString(), StyleRole::Primary, QString(), _card);
    _mainButton->setObjectName(QStringLiteral("mainButton"));
    _mainButton->setProperty("big", true);
    _mainButton->setFixedHeight(52);
    auto* mainLayout = new QHBoxLayout(_mainButton);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    _mainBusy = new BusyIndicator(22, Qt::white, _mainButton);
    _mainBusy->setObjectName(QStringLiteral("mainButtonBusy"));
    _mainBusy->hide();
    mainLayout->addWidget(_mainBusy, 0, Qt::AlignCenter);
    body->addWidget(_mainButton);

    _googleSection = new QWidget(_card);
    _googleSection->setObjectName(QStringLiteral("googleSection"));
    auto* googleLayout = new QVBoxLayout(_googleSection);
    googleLayout->setContentsMargins(0, 24, 0, 0);
    googleLayout->setSpacing(14);
    googleLayout->addWidget(orSeparator(_googleSection));
    _googleButton =
        makeButton(QStringLiteral("Continuar con Google"), StyleRole::Outlined, QString(), _googleSection);
    _googleButton->setObjectName(QStringLiteral("googleButton"));
    _googleButton->setIcon(googleIcon(18, 10));
    _googleButton->setIconSize(QSize(28, 18));
    _googleButton->setFixedHeight(48);
    googleLayout->addWidget(_googleButton);
    body->addWidget(_googleSection);
    gap(24, 14);

    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(0);
    switchRow->addStretch(1);
    _switchLabel = makeLabel(QString(), StyleRole::Muted, _card);
    _switchLabel->setObjectName(QStringLiteral("switchModeLabel"));
    _switchButton = makeButton(QString(), StyleRole::Text, QString(), _card);
    _switchButton->setObjectName(QStringLiteral("switchModeButton"));
    _switchButton->setStyleSheet(QStringLiteral("font-weight: bold;"));
    switchRow->addWidget(_switchLabel);
    switchRow->addWidget(_switchButton);
    switchRow->addStretch(1);
    body->addLayout(switchRow);

    connect(forgot, &QPushButton::clicked, this, [this] { _setMode(Mode::Recovery); });
    connect(_switchButton, &QPushButton::clicked, this, &LoginPage::_switchMode);
    connect(_mainButton, &QPushButton::clicked, this, &LoginPage::_submit);
    connect(_googleButton, &QPushButton::clicked, this, &LoginPage::_signInWithGoogle);
    connect(email, &QLineEdit::returnPressed, this, [this] {
        if (_mode != Mode::Recovery) {
            _passwordField->lineEdit()->setFocus();
            return;
        }
        if (!_isLoading)
            _sendRecoveryMail();
    });
    connect(password, &QLineEdit::returnPressed, this, [this] {
        if (_isLoading)
            return;
        if (_mode == Mode::SignIn)
            _signIn();
        else if (_mode == Mode::SignUp)
            _signUp();
    });
    _obscurePassword = false;
    _togglePasswordVisibility(); // hidden, with the matching icon
    return scroll;
}

void LoginPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_entrancePlayed) {
        _entrancePlayed = true;
        _playEntrance();
    }
}

void LoginPage::resizeEvent(QResizeEvent* event) {
    const bool compact = height() < kCompactBelowHeight;
    _card->setPadding(compact ? 24 : 36);
    for (const Gap& gap : _gaps) {
        const int size = compact ? gap.compact : gap.normal;
        gap.spacer->changeSize(0, size, QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    // The gap above the Google part belongs to it, so it goes away with it in recovery mode.
    _googleSection->layout()->setContentsMargins(0, compact ? 16 : 24, 0, 0);
    _card->body()->invalidate();
    QWidget::resizeEvent(event);
}

void LoginPage::_playEntrance() {
    auto* effect = new FadeSlideEffect(kEntranceDistance, _card);
    _card->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(_card);
    animation->setDuration(kEntranceMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutQuart);
    QPointer<FadeSlideEffect> alive(effect);
    connect(animation, &QVariantAnimation::valueChanged, effect, [alive](const QVariant& value) {
        if (alive)
            alive->setProgress(value.toReal());
    });
    // Painting through the effect costs an offscreen copy of the card on every frame: drop it
    // once the card has arrived.
    connect(animation, &QVariantAnimation::finished, _card, [this] { _card->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoginPage::_setMode(Mode mode) {
    _mode = mode;
    const ModeTexts texts = textsFor(mode);
    _title->setText(texts.title);
    _subtitle->setText(texts.subtitle);
    _switchLabel->setText(texts.switchQuestion);
    _switchButton->setText(texts.switchLink);
    if (!_isLoading)
        _mainButton->setText(texts.mainButton);
    _passwordField->setVisible(mode != Mode::Recovery);
    _forgotRow->setVisible(mode == Mode::SignIn);
    _googleSection->setVisible(mode != Mode::Recovery);
}

void LoginPage::_switchMode() {
    _setMode(_mode == Mode::SignIn ? Mode::SignUp : Mode::SignIn);
    _emailField->lineEdit()->clear();
    _passwordField->lineEdit()->clear();
}

void LoginPage::_setBusy(bool busy) {
    _isLoading = busy;
    _mainButton->setEnabled(!busy);
    _googleButton->setEnabled(!busy);
    _mainButton->setText(busy ? QString() : textsFor(_mode).mainButton);
    _mainBusy->setVisible(busy);
}

void LoginPage::_togglePasswordVisibility() {
    _obscurePassword = !_obscurePassword;
    _passwordField->lineEdit()->setEchoMode(_obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    _eyeAction->setIcon(
        materialIcon(_obscurePassword ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                     QColor(0x757575), 20));
    _eyeAction->setToolTip(_obscurePassword ? QStringLiteral("Mostrar contraseña")
                                            : QStringLiteral("Ocultar contraseña"));
}

void LoginPage::_submit() {
    switch (_mode) {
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
    const QString email = _emailField->lineEdit()->text().trimmed();
    const QString password = _passwordField->lineEdit()->text().trimmed();
    if (email.isEmpty() || password.isEmpty()) {
        _showError(QStringLiteral("Por favor, ingresa tu correo y contraseña"));
        return;
    }
    _setBusy(true);
    runTask(
        this, _scope.services().backend.signInWithPassword(email, password),
        [this](const Session&) { _setBusy(false); },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showError(
                authFailureText(error, QStringLiteral("Ocurrió un error inesperado al iniciar sesión")));
        });
}

void LoginPage::_signUp() {
    const QString email = _emailField->lineEdit()->text().trimmed();
    const QString password = _passwordField->lineEdit()->text().trimmed();
    if (email.isEmpty() || password.isEmpty()) {
        _showError(QStringLiteral("Por favor, ingresa un correo y contraseña para registrarte"));
        return;
    }
    _setBusy(true);
    runTask(
        this, _scope.services().backend.signUp(email, password),
        [this](const std::optional<Session>&) {
            _setBusy(false);
            _scope.snackBar().showMessage(QStringLiteral("Registro exitoso. Revisa la consola de Supabase."),
                                          SnackKind::Success);
        },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showError(
                authFailureText(error, QStringLiteral("Ocurrió un error al intentar registrar la cuenta")));
        });
}

void LoginPage::_sendRecoveryMail() {
    const QString email = _emailField->lineEdit()->text().trimmed();
    if (email.isEmpty()) {
        _showError(QStringLiteral("Por favor, ingresa tu correo para recuperar la contraseña"));
        return;
    }
    _setBusy(true);
    runTask(
        this,
        _scope.services().backend.resetPasswordForEmail(email,
                                                        QUrl(QStringLiteral("tavoruapp://reset-callback/"))),
        [this] {
            _setBusy(false);
            _scope.snackBar().showMessage(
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

void LoginPage::_signInWithGoogle() {
    _setBusy(true);
    runTask(
        this, _scope.services().backend.signInWithGoogle(QUrl(QStringLiteral("tavoruapp://login-callback/"))),
        [this] { _setBusy(false); },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showError(
                authFailureText(error, QStringLiteral("Ocurrió un error inesperado con Google Sign-In")));
        });
}

void LoginPage::_showError(const QString& message) {
    _scope.snackBar().showMessage(message, SnackKind::Error);
}

} // namespace tavoru

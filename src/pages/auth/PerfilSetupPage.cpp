#include "PerfilSetupPage.h"

#include "AppScope.h"
#include "Async.h"
#include "AuthFailureText.h"
#include "BusyIndicator.h"
#include "CentroTrabajoProvider.h"
#include "DialogService.h"
#include "ElevatedCard.h"
#include "IsoDate.h"
#include "Navigator.h"
#include "SchoolClave.h"
#include "Services.h"
#include "SettingsTexts.h"
#include "SignOut.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kCardMaxWidth = 500;
constexpr int kMinimumPhoneDigits = 10;

// A refusal the teacher can act on in its own words; otherwise "Error: …" for what the backend
// refused and "Error inesperado: …" for everything else.
QString saveFailureText(const std::exception_ptr& error) {
    if (const std::optional<QString> known = knownAuthFailure(error))
        return *known;
    if (const std::optional<QString> message = backendMessage(error))
        return QStringLiteral("Error: ") + *message;
    return QStringLiteral("Error inesperado: ") + errorText(error);
}

} // namespace

PerfilSetupPage::PerfilSetupPage(AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , _scope(scope) {
    setObjectName(QStringLiteral("perfilSetupPage"));
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, StyleRole::Page);
    const ThemeData theme = _scope.theme();

    auto* card = ElevatedCard::placeCentred(this, 40, kCardMaxWidth, QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("perfilSetupCard"));

    QVBoxLayout* body = card->body();
    body->addWidget(makeIconLabel(QStringLiteral("person_pin"), theme.primary, 60, card), 0,
                    Qt::AlignHCenter);
    body->addSpacing(8);
    auto* title = makeLabel(QStringLiteral("Completa tu Perfil"), StyleRole::Title, card);
    title->setAlignment(Qt::AlignCenter);
    body->addWidget(title);
    body->addSpacing(8);
    auto* subtitle = makeLabel(
        QStringLiteral("Ayúdanos a conocerte mejor para darte una experiencia personalizada en la app. ✨"),
        StyleRole::Subtitle, card);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    body->addWidget(subtitle);
    body->addSpacing(24);

    auto* soy = new QLabel(QStringLiteral("Soy..."), card);
    soy->setStyleSheet(QStringLiteral("color: #424242; font-size: 14px; font-weight: 600;"));
    body->addWidget(soy);
    body->addSpacing(8);
    body->addWidget(_buildGeneroButtons(card));
    body->addSpacing(20);

    _fields = makePerfilFields(QStringLiteral("Nombres"), QStringLiteral("Número de Celular"), card);
    _fields.addTo(body);
    body->addSpacing(16);
    body->addWidget(_buildEstadoField(card));
    body->addSpacing(24);

    _saveButton = makeButton(QStringLiteral("Guardar Perfil"), StyleRole::Primary, QString(), card);
    _saveButton->setObjectName(QStringLiteral("guardarPerfilButton"));
    _saveButton->setProperty("big", true);
    _saveButton->setFixedHeight(52);
    auto* buttonLayout = new QHBoxLayout(_saveButton);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    _saveBusy = new BusyIndicator(24, Qt::white, _saveButton);
    _saveBusy->setObjectName(QStringLiteral("guardarPerfilBusy"));
    _saveBusy->hide();
    buttonLayout->addWidget(_saveBusy, 0, Qt::AlignCenter);
    body->addWidget(_saveButton);
    body->addSpacing(12);

    _cancelButton = makeButton(QStringLiteral("Cancelar y salir"), StyleRole::GreyText, QString(), card);
    _cancelButton->setObjectName(QStringLiteral("cancelarSalirButton"));
    body->addWidget(_cancelButton, 0, Qt::AlignHCenter);

    connect(_fields.fecha, &FechaNacimientoField::activated, this, &PerfilSetupPage::_seleccionarFecha);
    connect(_fields.telefono->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!_isSaving)
            _guardarPerfil();
    });
    connect(_saveButton, &QPushButton::clicked, this, &PerfilSetupPage::_guardarPerfil);
    connect(_cancelButton, &QPushButton::clicked, this, &PerfilSetupPage::_cancelarYSalir);
}

QWidget* PerfilSetupPage::_buildGeneroButtons(QWidget* parent) {
    _generoSelector = new GeneroSelector(_scope.theme().primary, GeneroSelector::Style::Setup, parent);
    _generoSelector->showGenero(_genero);
    connect(_generoSelector, &GeneroSelector::generoClicked, this, [this](const QString& value) {
        _genero = value;
        _generoSelector->showGenero(_genero);
    });
    return _generoSelector;
}

QWidget* PerfilSetupPage::_buildEstadoField(QWidget* parent) {
    auto* field =
        FormField::comboBox(QStringLiteral("Estado de la República"), QStringLiteral("map"), parent);
    field->setObjectName(QStringLiteral("estadoField"));
    _estadoCombo = field->combo();
    _estadoCombo->setObjectName(QStringLiteral("estadoInput"));
    _estadoCombo->addItems(estadosRepublica());
    _estadoCombo->setPlaceholderText(QStringLiteral("Selecciona tu estado"));
    // A state chosen before (it outlives a sign-out) stays; otherwise the one the first school's key
    // names. With neither nothing is chosen, so a later school's key can still name it.
    std::optional<QString> estado;
    try {
        estado = _scope.services().preferences.getChosenEstadoMexico();
    } catch (const std::exception& error) {
        qWarning().noquote() << "The profile set-up could not read the stored state:" << error.what();
    }
    if (!estado)
        estado = estadoDeLaPrimeraEscuela(_scope.get<CentroTrabajoProvider>().centros());
    _estadoCombo->setCurrentIndex(estado ? int(estadosRepublica().indexOf(*estado)) : -1);
    return field;
}

void PerfilSetupPage::_seleccionarFecha() {
    const QDate initial = _fechaNacimiento.value_or(QDate(1990, 1, 1));
    const std::optional<QDate> picked =
        _scope.dialogs().pickDate(this, initial, QDate(1940, 1, 1), QDate::currentDate());
    if (picked && picked != _fechaNacimiento) {
        _fechaNacimiento = picked;
        _fields.fecha->showDate(_fechaNacimiento);
    }
}

void PerfilSetupPage::_setSaving(bool saving) {
    _isSaving = saving;
    _saveButton->setEnabled(!saving);
    _saveButton->setText(saving ? QString() : QStringLiteral("Guardar Perfil"));
    _saveBusy->setVisible(saving);
    _cancelButton->setEnabled(!saving);
}

void PerfilSetupPage::_showError(const QString& message) {
    _scope.snackBar().showMessage(message, SnackKind::Error);
}

void PerfilSetupPage::_guardarPerfil() {
    if (_isSaving)
        return;
    const bool namesValid = _fields.validateNames();
    const QString telefono = _fields.telefono->lineEdit()->text().trimmed();
    const bool phoneValid = telefono.size() >= kMinimumPhoneDigits;
    _fields.telefono->setError(phoneValid ? QString()
                                          : QStringLiteral("Ingresa un celular válido (10 dígitos)"));
    if (!namesValid || !phoneValid)
        return;
    if (!_fechaNacimiento) {
        _showError(QStringLiteral("Por favor selecciona tu fecha de nacimiento"));
        return;
    }

    _setSaving(true);
    Services& services = _scope.services();
    const std::optional<AuthUser> user = services.backend.currentUser();
    if (!user) {
        _showError(QStringLiteral("Error inesperado: No hay sesión activa."));
        _setSaving(false);
        return;
    }
    PerfilMaestro perfil;
    perfil.userId = user->id;
    perfil.nombres = _fields.nombres->lineEdit()->text().trimmed();
    perfil.apellidoPaterno = _fields.paterno->lineEdit()->text().trimmed();
    perfil.apellidoMaterno = _fields.materno->lineEdit()->text().trimmed();
    perfil.fechaNacimiento = formatIsoDate(*_fechaNacimiento);
    perfil.telefono = telefono;
    perfil.genero = _genero;

    // Once the row exists, the cache and the demo school must follow even if the screen goes
    // away meanwhile, so the continuation hangs on the scope; only the screen's own updates
    // check that it still exists.
    const std::optional<QString> estado = _estadoCombo->currentIndex() >= 0
                                              ? std::optional<QString>(_estadoCombo->currentText())
                                              : std::nullopt;

    QPointer<PerfilSetupPage> self(this);
    AppScope* scope = &_scope;
    const auto fail = [self](const std::exception_ptr& error) {
        if (!self)
            return;
        self->_setSaving(false);
        self->_showError(saveFailureText(error));
    };
    runTask(
        scope, services.profile.insert(perfil),
        [self, scope, fail, perfil, estado] {
            try {
                scope->services().profile.storeLocally(perfil);
                if (estado)
                    scope->services().preferences.saveEstadoMexico(*estado);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            runTask(
                scope, scope->services().demoSeeder.seedDemoSchool(),
                [self, scope](bool) {
                    if (!self)
                        return;
                    self->_setSaving(false);
                    scope->showGate();
                },
                fail);
        },
        fail);
}

void PerfilSetupPage::_cancelarYSalir() {
    if (_isSaving)
        return;
    _cancelButton->setEnabled(false);
    // On success the gate around this screen follows the sign-out by itself.
    const bool started = signOutTeacher(
        _scope, this, QStringLiteral("Error inesperado: "), [this](const std::exception_ptr& error) {
            if (!error)
                return;
            qWarning().noquote() << "Sign-out from the profile set-up failed:" << errorText(error);
            _cancelButton->setEnabled(true);
        });
    if (!started)
        _cancelButton->setEnabled(true);
}

} // namespace tavoru

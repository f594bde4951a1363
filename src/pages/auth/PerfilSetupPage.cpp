/*
 * Builds the profile form in a centred card and runs its save and its sign-out. The constructor
 * lays out the widgets and wires their signals. Gender and birth date are kept in members as they
 * are chosen, while the texts and the state are read from their widgets at save time. A save
 * passes through validation, the backend insert, the local copies and the demo school, and each
 * step starts only once the one before it has succeeded. _isSaving stays set along that whole
 * chain and turns away a second save or a sign-out meanwhile.
 */
#include "PerfilSetupPage.h"

#include "AppScope.h"
#include "Async.h"
#include "AuthFailureText.h"
#include "BusyButton.h"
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
// A lower bound on the length of the trimmed number: 9 digits are refused, 10 pass. The message in
// _guardarPerfil spells out the 10, so the two must change together.
constexpr int kMinimumPhoneDigits = 10;

// A refusal the teacher can act on in its own words; otherwise "Error: …" for what the backend
// refused and "Error inesperado: …" for everything else.
QString saveFailureText(const std::exception_ptr& error) {
    // Asked first, because an error with its own wording may carry a backend message too, and
    // would then be shown with the "Error: " prefix.
    if (const std::optional<QString> known = knownAuthFailure(error))
        return *known;
    if (const std::optional<QString> message = backendMessage(error))
        return QStringLiteral("Error: ") + *message;
    return QStringLiteral("Error inesperado: ") + errorText(error);
}

} // namespace

PerfilSetupPage::PerfilSetupPage(AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope) {
    setObjectName(QStringLiteral("perfilSetupPage"));
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, StyleRole::Page);
    const ThemeData theme = m_scope.theme();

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

    m_fields = makePerfilFields(QStringLiteral("Nombres"), QStringLiteral("Número de Celular"), card);
    m_fields.addTo(body);
    body->addSpacing(16);
    body->addWidget(_buildEstadoField(card));
    body->addSpacing(24);

    m_saveButton = new BusyButton(QStringLiteral("Guardar Perfil"), 24, card);
    setRole(m_saveButton, StyleRole::Primary);
    m_saveButton->setObjectName(QStringLiteral("guardarPerfilButton"));
    m_saveButton->spinner()->setObjectName(QStringLiteral("guardarPerfilBusy"));
    m_saveButton->setProperty("big", true);
    m_saveButton->setFixedHeight(52);
    body->addWidget(m_saveButton);
    body->addSpacing(12);

    m_cancelButton = makeButton(QStringLiteral("Cancelar y salir"), StyleRole::GreyText, QString(), card);
    m_cancelButton->setObjectName(QStringLiteral("cancelarSalirButton"));
    body->addWidget(m_cancelButton, 0, Qt::AlignHCenter);

    connect(m_fields.fecha, &FechaNacimientoField::activated, this, &PerfilSetupPage::_seleccionarFecha);
    // Enter in the telephone field submits like the button. A running save leaves the text fields
    // enabled, so the key can still arrive then and has to be ignored.
    connect(m_fields.telefono->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!_isSaving)
            _guardarPerfil();
    });
    connect(m_saveButton, &QPushButton::clicked, this, &PerfilSetupPage::_guardarPerfil);
    connect(m_cancelButton, &QPushButton::clicked, this, &PerfilSetupPage::_cancelarYSalir);
}

// Shows the default gender at once, so a teacher who never clicks here saves the value _genero
// starts with.
QWidget* PerfilSetupPage::_buildGeneroButtons(QWidget* parent) {
    m_generoSelector = new GeneroSelector(m_scope.theme().primary, GeneroSelector::Style::Setup, parent);
    m_generoSelector->showGenero(_genero);
    connect(m_generoSelector, &GeneroSelector::generoClicked, this, [this](const QString& value) {
        // The selector does not move its own highlight on a click: the member is set first and
        // then shown back, and without the second step the old choice would stay lit.
        _genero = value;
        m_generoSelector->showGenero(_genero);
    });
    return m_generoSelector;
}

// Offers the list from estadosRepublica() and preselects a state where one is known. The choice is
// optional: _guardarPerfil accepts an empty one.
QWidget* PerfilSetupPage::_buildEstadoField(QWidget* parent) {
    auto* field =
        FormField::comboBox(QStringLiteral("Estado de la República"), QStringLiteral("map"), parent);
    field->setObjectName(QStringLiteral("estadoField"));
    m_estadoCombo = field->combo();
    m_estadoCombo->setObjectName(QStringLiteral("estadoInput"));
    m_estadoCombo->addItems(estadosRepublica());
    m_estadoCombo->setPlaceholderText(QStringLiteral("Selecciona tu estado"));
    // A state chosen before (it outlives a sign-out) stays; otherwise the one the first school's key
    // names. With neither nothing is chosen, so a later school's key can still name it.
    std::optional<QString> estado;
    // A failed read is only logged. It leaves estado empty, so the form still opens and the
    // school's key is tried next.
    try {
        estado = m_scope.services().preferences.getChosenEstadoMexico();
    } catch (const std::exception& error) {
        qWarning().noquote() << "The profile set-up could not read the stored state:" << error.what();
    }
    if (!estado)
        estado = estadoDeLaPrimeraEscuela(m_scope.get<CentroTrabajoProvider>().centros());
    // The items were added in the order of this same list, so an index in it is also the row in
    // the combo. A name the list lacks gives -1, the same as no state at all, and the placeholder
    // shows. Setting -1 explicitly matters because a combo box can select its first item when it
    // is filled.
    m_estadoCombo->setCurrentIndex(estado ? int(estadosRepublica().indexOf(*estado)) : -1);
    return field;
}

// Opens the picker at the date already chosen, or at 1 January 1990 the first time, and limits it
// to 1940 up to today.
void PerfilSetupPage::_seleccionarFecha() {
    const QDate initial = _fechaNacimiento.value_or(QDate(1990, 1, 1));
    const std::optional<QDate> picked =
        m_scope.dialogs().pickDate(this, initial, QDate(1940, 1, 1), QDate::currentDate());
    // A dismissed picker returns no date and leaves the earlier one in place; picking the same day
    // again changes nothing.
    if (picked && picked != _fechaNacimiento) {
        _fechaNacimiento = picked;
        m_fields.fecha->showDate(_fechaNacimiento);
    }
}

// Moves the flag and both buttons together. Every path that leaves a save has to call it with
// false, or the page stays locked.
void PerfilSetupPage::_setSaving(bool saving) {
    _isSaving = saving;
    m_saveButton->setBusy(saving);
    m_cancelButton->setEnabled(!saving);
}

void PerfilSetupPage::_showError(const QString& message) {
    m_scope.snackBar().showMessage(message, SnackKind::Error);
}

void PerfilSetupPage::_guardarPerfil() {
    if (_isSaving)
        return;
    // Runs before the names are read below, since it tidies the text in the fields. Its result is
    // kept rather than acted on at once, so a wrong name and a wrong telephone are marked in the
    // same attempt.
    const bool namesValid = m_fields.validateNames();
    const QString telefono = m_fields.telefono->lineEdit()->text().trimmed();
    const bool phoneValid = telefono.size() >= kMinimumPhoneDigits;
    // An empty text clears the message left by an earlier attempt.
    m_fields.telefono->setError(phoneValid ? QString()
                                           : QStringLiteral("Ingresa un celular válido (10 dígitos)"));
    if (!namesValid || !phoneValid)
        return;
    // The date is checked only once the text fields pass, and its absence is reported in the snack
    // bar.
    if (!_fechaNacimiento) {
        _showError(QStringLiteral("Por favor selecciona tu fecha de nacimiento"));
        return;
    }

    _setSaving(true);
    Services& services = m_scope.services();
    // The session can be gone by the time the form is sent, and without a user there is no id to
    // file the row under.
    const std::optional<AuthUser> user = services.backend.currentUser();
    if (!user) {
        _showError(QStringLiteral("Error inesperado: No hay sesión activa."));
        _setSaving(false);
        return;
    }
    // Filled from the fields now, so whatever is typed while the request runs does not reach the
    // saved profile.
    PerfilMaestro perfil;
    perfil.userId = user->id;
    perfil.nombres = m_fields.nombres->lineEdit()->text().trimmed();
    perfil.apellidoPaterno = m_fields.paterno->lineEdit()->text().trimmed();
    perfil.apellidoMaterno = m_fields.materno->lineEdit()->text().trimmed();
    perfil.fechaNacimiento = formatIsoDate(*_fechaNacimiento);
    perfil.telefono = telefono;
    perfil.genero = _genero;

    // Once the row exists, the cache and the demo school must follow even if the screen goes
    // away meanwhile, so the continuation hangs on the scope; only the screen's own updates
    // check that it still exists.
    const std::optional<QString> estado = m_estadoCombo->currentIndex() >= 0
                                              ? std::optional<QString>(m_estadoCombo->currentText())
                                              : std::nullopt;

    // Becomes null when the page is destroyed. The callbacks below can outlive the page, so they
    // capture this pointer instead of `this` and test it before touching a member.
    QPointer<PerfilSetupPage> self(this);
    AppScope* scope = &m_scope;
    // Shared by the insert, the local copies and the seeding: unlocks the form and shows the
    // reason. With the page gone there is nobody to tell, and the error is dropped.
    const auto fail = [self](const std::exception_ptr& error) {
        if (!self)
            return;
        self->_setSaving(false);
        self->_showError(saveFailureText(error));
    };
    // The profile and the state are captured by value, because the locals are gone when the answer
    // arrives.
    runTask(
        scope, services.profile.insert(perfil),
        [self, scope, fail, perfil, estado] {
            // An exception here ends the chain before the demo school is created and is reported
            // like a refused insert. With no state chosen, the stored preference is left as it
            // was.
            try {
                scope->services().profile.storeLocally(perfil);
                if (estado)
                    scope->services().preferences.saveEstadoMexico(*estado);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            // The bool result is ignored: the gate is shown whether it is true or false, and only
            // an error leads to fail.
            runTask(
                scope, scope->services().demoSeeder.seedDemoSchool(),
                [self, scope](bool) {
                    if (!self)
                        return;
                    // The page is unlocked before the gate is shown, so nothing touches the page
                    // after showGate.
                    self->_setSaving(false);
                    scope->showGate();
                },
                fail);
        },
        fail);
}

// Signs the teacher out without saving; ignored while a save is running.
void PerfilSetupPage::_cancelarYSalir() {
    if (_isSaving)
        return;
    // Keeps a second click from starting another sign-out.
    m_cancelButton->setEnabled(false);
    // On success the gate around this screen follows the sign-out by itself.
    signOutTeacher(
        m_scope, this, QStringLiteral("Error inesperado: "),
        [this](const std::exception_ptr& error) {
            // A null error means success, and the button then stays disabled. After a failure it
            // is enabled again so that the teacher can retry.
            if (!error)
                return;
            qWarning().noquote() << "Sign-out from the profile set-up failed:" << errorText(error);
            m_cancelButton->setEnabled(true);
        },
        [this] { m_cancelButton->setEnabled(true); });
}

} // namespace tavoru

/*
 * Builds the profile form behind a busy view, fills it from the local cache and then overwrites it
 * with the backend's row when that fetch succeeds. The text fields hold their own values, while
 * _genero and _fechaNacimiento hold the two that are not typed, and _showProfile copies those to
 * the widgets. Saving checks the form, builds one PerfilMaestro, sends it to the backend if a user
 * is signed in and then stores it locally, whatever the backend answered. The form has to exist
 * before _setLoading or _loadCurrentProfile runs, because both use it.
 */
#include "EditarPerfilPage.h"

#include "AppScope.h"
#include "Async.h"
#include "BusyIndicator.h"
#include "DialogService.h"
#include "IsoDate.h"
#include "Navigator.h"
#include "Services.h"
#include "SnackBar.h"
#include "SupabaseClient.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavoru {

namespace {

Q_LOGGING_CATEGORY(lcPerfil, "tavoru.perfil")

constexpr int kFormMaxWidth = 520;
constexpr int kFormMargin = 40;
constexpr int kAvatarRadius = 44;

} // namespace

EditarPerfilPage::EditarPerfilPage(AppScope& scope, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Editar Perfil"), Leading::Back, parent) {
    setObjectName(QStringLiteral("editarPerfilPage"));
    _stack = new QStackedWidget(this);
    _busyView = makeCenteredBusy(_stack);
    _busyView->setObjectName(QStringLiteral("editarPerfilLoading"));
    _formView = _buildForm();
    _stack->addWidget(_busyView);
    _stack->addWidget(_formView);
    setBody(_stack);
    // _loadCurrentProfile reads the cache synchronously and ends the loading state itself, so the
    // form is already the current view when the constructor returns.
    _setLoading(true);
    _loadCurrentProfile();
}

QWidget* EditarPerfilPage::_buildForm() {
    const ThemeData theme = scope().theme();
    auto* scroll = new QScrollArea(_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* form = new QWidget(content);
    form->setObjectName(QStringLiteral("editarPerfilForm"));
    // The margins lie inside this widget, so they are added to the limit: 520 + 2 * 40 = 600
    // pixels leaves at most 520 for the fields.
    form->setMaximumWidth(kFormMaxWidth + 2 * kFormMargin);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(1);
    // With stretch 100 against 1 and 1 the form takes nearly all the width until it reaches its
    // maximum; the two stretches then share the rest and centre it.
    centring->addWidget(form, 100);
    centring->addStretch(1);
    scroll->setWidget(content);

    auto* body = new QVBoxLayout(form);
    body->setContentsMargins(kFormMargin, kFormMargin, kFormMargin, kFormMargin);
    body->setSpacing(0);
    body->addWidget(makeCircleBadge(QStringLiteral("person"), theme.primary, theme.primaryContainer,
                                    2 * kAvatarRadius, 48, form),
                    0, Qt::AlignHCenter);
    body->addSpacing(28);

    _generoSelector = new GeneroSelector(theme.primary, GeneroSelector::Style::Edit, form);
    // The click only reports a value. The page keeps it in _genero, which is what gets saved, and
    // hands it back so the highlight follows it.
    connect(_generoSelector, &GeneroSelector::generoClicked, this, [this](const QString& value) {
        _genero = value;
        _generoSelector->showGenero(_genero);
    });
    body->addWidget(_generoSelector);
    body->addSpacing(24);

    _fields = makePerfilFields(QStringLiteral("Nombre(s)"), QStringLiteral("Teléfono"), form);
    _fields.addTo(body);
    body->addSpacing(32);

    // Icon and text are drawn by child labels, so the busy state can put a spinning ring in the
    // icon's place.
    _saveButton = makeButton(QString(), StyleRole::Primary, QString(), form);
    _saveButton->setObjectName(QStringLiteral("guardarCambiosButton"));
    _saveButton->setProperty("big", true);
    _saveButton->setFixedHeight(52);
    auto* inside = new QHBoxLayout(_saveButton);
    inside->setContentsMargins(16, 0, 16, 0);
    inside->setSpacing(10);
    inside->addStretch(1);
    _saveIcon = makeIconLabel(QStringLiteral("save"), Qt::white, 22, _saveButton);
    _saveBusy = new BusyIndicator(22, Qt::white, _saveButton);
    _saveBusy->setObjectName(QStringLiteral("guardarCambiosBusy"));
    _saveBusy->hide();
    _saveLabel = new QLabel(_saveButton);
    _saveLabel->setObjectName(QStringLiteral("guardarCambiosText"));
    _saveLabel->setStyleSheet(
        QStringLiteral("color: #FFFFFF; font-size: 16px; font-weight: bold; background: transparent;"));
    for (QWidget* part : {static_cast<QWidget*>(_saveIcon), static_cast<QWidget*>(_saveBusy),
                          static_cast<QWidget*>(_saveLabel)}) {
        // Mouse events pass through these children to the button beneath, so a click on the icon
        // or the text counts as a click on the button.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(part, 0, Qt::AlignVCenter);
    }
    inside->addStretch(1);
    body->addWidget(_saveButton);
    body->addStretch(1);

    connect(_fields.fecha, &FechaNacimientoField::activated, this, &EditarPerfilPage::_seleccionarFecha);
    connect(_saveButton, &QPushButton::clicked, this, &EditarPerfilPage::_guardarCambios);
    // Gives the caption its first text and shows the icon; the button was created without either.
    _setSaving(false);
    return scroll;
}

void EditarPerfilPage::_setLoading(bool loading) {
    _isLoading = loading;
    _stack->setCurrentWidget(loading ? _busyView : _formView);
}

// Flag, button and look change together here, so a running save is both visible and refused a
// second start by _guardarCambios. The accessible name is set as well because the button's own
// text is empty.
void EditarPerfilPage::_setSaving(bool saving) {
    _isSaving = saving;
    _saveButton->setEnabled(!saving);
    const QString text = saving ? QStringLiteral("Guardando...") : QStringLiteral("Guardar Cambios");
    _saveLabel->setText(text);
    _saveButton->setAccessibleName(text);
    _saveIcon->setVisible(!saving);
    _saveBusy->setVisible(saving);
}

// The cache is shown before the fetch starts, so the backend's values arrive second and win. A
// fetch that succeeds but finds no profile changes nothing.
void EditarPerfilPage::_loadCurrentProfile() {
    _loadFromCache();
    runTask(
        this, scope().services().profile.fetchCurrent(),
        [this](const std::optional<PerfilMaestro>& perfil) {
            if (!perfil)
                return;
            // _applyBackendProfile writes the cache as its last step, so if that write throws, the
            // form already shows the new values and only the log tells of the failure.
            try {
                _applyBackendProfile(*perfil);
            } catch (...) {
                qCWarning(lcPerfil).noquote().nospace()
                    << "Error syncing profile from Supabase: " << errorText(std::current_exception());
            }
        },
        [](const std::exception_ptr& error) {
            // The cached values stay on screen.
            qCWarning(lcPerfil).noquote().nospace()
                << "Error syncing profile from Supabase: " << errorText(error);
        });
}

// The last two calls run whatever happens above them: if loadLocal throws, the form still opens,
// with the fields as they were built, _genero at its initial value and no date.
void EditarPerfilPage::_loadFromCache() {
    try {
        const PerfilMaestro perfil = scope().services().profile.loadLocal();
        _fields.nombres->lineEdit()->setText(perfil.nombres);
        _fields.paterno->lineEdit()->setText(perfil.apellidoPaterno);
        _fields.materno->lineEdit()->setText(perfil.apellidoMaterno);
        _fields.telefono->lineEdit()->setText(perfil.telefono);
        _genero = perfil.genero;
        if (!perfil.fechaNacimiento.isEmpty())
            _fechaNacimiento = parseIsoDate(perfil.fechaNacimiento);
    } catch (...) {
        qCWarning(lcPerfil).noquote().nospace()
            << "The cached profile could not be read: " << errorText(std::current_exception());
    }
    _showProfile();
    _setLoading(false);
}

// Copies the backend's row into the form first and into the cache last. A date that does not parse
// leaves the earlier _fechaNacimiento standing, so a date read from the cache stays on screen.
void EditarPerfilPage::_applyBackendProfile(const PerfilMaestro& perfil) {
    _fields.nombres->lineEdit()->setText(perfil.nombres);
    _fields.paterno->lineEdit()->setText(perfil.apellidoPaterno);
    _fields.materno->lineEdit()->setText(perfil.apellidoMaterno);
    _fields.telefono->lineEdit()->setText(perfil.telefono);
    // An empty gender becomes kFemenino, and the resolved value, not the empty one, also goes into
    // the cache below.
    _genero = perfil.genero.isEmpty() ? QString(genero::kFemenino) : perfil.genero;
    if (const std::optional<QDate> parsed = parseIsoDate(perfil.fechaNacimiento))
        _fechaNacimiento = parsed;
    _showProfile();
    // The row is const, so the two adjusted values go into a copy; its other values are cached as
    // received.
    PerfilMaestro cached = perfil;
    cached.apellidoPaterno = perfil.apellidoPaterno.trimmed();
    cached.genero = _genero;
    scope().services().profile.storeLocally(cached);
}

void EditarPerfilPage::_showProfile() {
    _generoSelector->showGenero(_genero);
    _fields.fecha->showDate(_fechaNacimiento);
}

// The picker starts at the chosen date, or at 1 January 1990 when there is none, and is given the
// range from 1 January 1940 to today.
void EditarPerfilPage::_seleccionarFecha() {
    const QDate initial = _fechaNacimiento.value_or(QDate(1990, 1, 1));
    const std::optional<QDate> picked =
        scope().dialogs().pickDate(this, initial, QDate(1940, 1, 1), QDate::currentDate());
    // No result, or the date already held, changes nothing.
    if (picked && picked != _fechaNacimiento) {
        _fechaNacimiento = picked;
        _fields.fecha->showDate(_fechaNacimiento);
    }
}

void EditarPerfilPage::_guardarCambios() {
    // The running save is tested first, so a second call leaves the fields alone. validateNames
    // may rewrite the names in the fields, so it has to come before they are read below.
    if (_isSaving || !_fields.validateNames())
        return;
    if (!_fechaNacimiento) {
        scope().snackBar().showMessage(QStringLiteral("Por favor selecciona tu fecha de nacimiento"),
                                       SnackKind::Error);
        return;
    }
    _setSaving(true);
    PerfilMaestro perfil;
    perfil.nombres = _fields.nombres->lineEdit()->text().trimmed();
    perfil.apellidoPaterno = _fields.paterno->lineEdit()->text().trimmed();
    perfil.apellidoMaterno = _fields.materno->lineEdit()->text().trimmed();
    perfil.telefono = _fields.telefono->lineEdit()->text().trimmed();
    // The early return above guarantees a date here.
    perfil.fechaNacimiento = formatIsoDate(*_fechaNacimiento);
    perfil.genero = _genero;

    // The cache is written even if the teacher has left the screen meanwhile; only the screen's
    // own updates check that it still exists.
    QPointer<EditarPerfilPage> self(this);
    // Captured apart from the page, because finish may run after the page is destroyed and self
    // has turned null. The scope therefore has to outlive the task.
    AppScope* appScope = &scope();
    // The common end of three paths: no signed-in user, a successful update and a failed one. It
    // holds its own copy of the values, so it needs no field of the page.
    const auto finish = [self, appScope, perfil] {
        try {
            appScope->services().profile.storeLocally(perfil);
        } catch (...) {
            if (self) {
                self->_setSaving(false);
                appScope->snackBar().showMessage(QStringLiteral("Error inesperado: ") +
                                                     errorText(std::current_exception()),
                                                 SnackKind::Error);
            }
            return;
        }
        if (!self)
            return;
        self->_setSaving(false);
        appScope->snackBar().showMessage(QStringLiteral("Perfil actualizado correctamente ✅"),
                                         SnackKind::Primary);
        Q_EMIT self->finished(true);
        // Pops only while this page is on top; otherwise a screen opened over it during the save,
        // or shown by a slot of finished, would be closed in its place.
        if (appScope->navigator().top() == self)
            appScope->navigator().pop();
    };

    const std::optional<AuthUser> user = appScope->services().backend.currentUser();
    if (!user) {
        finish();
        return;
    }
    // The user id goes only into the copy sent to the backend; finish keeps the values as the form
    // gave them.
    PerfilMaestro row = perfil;
    row.userId = user->id;
    // The task's context is the scope and not the page, unlike the fetch above, so that its
    // callbacks still run once the page is gone.
    runTask(appScope, appScope->services().profile.update(row), finish,
            [finish](const std::exception_ptr& error) {
                // Editing works offline: the backend keeps the old values until a later save.
                qCWarning(lcPerfil).noquote().nospace()
                    << "Supabase update skipped (offline): " << errorText(error);
                finish();
            });
}

} // namespace tavoru

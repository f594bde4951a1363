#include "EditarPerfilPage.h"

#include "AppScope.h"
#include "Async.h"
#include "BusyIndicator.h"
#include "DialogService.h"
#include "IsoDate.h"
#include "Navigator.h"
#include "PreferencesService.h"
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

const QString kTable = QStringLiteral("perfiles_maestros");

// A column's text; an absent or null column gives empty text.
QString columnText(const QJsonObject& row, QLatin1String column) {
    const QJsonValue value = row.value(column);
    if (value.isUndefined() || value.isNull())
        return {};
    return value.isString() ? value.toString() : value.toVariant().toString();
}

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
    form->setMaximumWidth(kFormMaxWidth + 2 * kFormMargin);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addStretch(1);
    centring->addWidget(form, 100);
    centring->addStretch(1);
    scroll->setWidget(content);

    auto* body = new QVBoxLayout(form);
    body->setContentsMargins(kFormMargin, kFormMargin, kFormMargin, kFormMargin);
    body->setSpacing(0);
    body->addWidget(makeCircleBadge(QStringLiteral("person"), theme.primary, theme.primaryContainer, 2 * kAvatarRadius,
                                    48, form),
                    0, Qt::AlignHCenter);
    body->addSpacing(28);

    _generoSelector = new GeneroSelector(theme.primary, GeneroSelector::Style::Edit, form);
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
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(part, 0, Qt::AlignVCenter);
    }
    inside->addStretch(1);
    body->addWidget(_saveButton);
    body->addStretch(1);

    connect(_fields.fecha, &FechaNacimientoField::activated, this, &EditarPerfilPage::_seleccionarFecha);
    connect(_saveButton, &QPushButton::clicked, this, &EditarPerfilPage::_guardarCambios);
    _setSaving(false);
    return scroll;
}

void EditarPerfilPage::_setLoading(bool loading) {
    _isLoading = loading;
    _stack->setCurrentWidget(loading ? _busyView : _formView);
}

void EditarPerfilPage::_setSaving(bool saving) {
    _isSaving = saving;
    _saveButton->setEnabled(!saving);
    const QString text = saving ? QStringLiteral("Guardando...") : QStringLiteral("Guardar Cambios");
    _saveLabel->setText(text);
    _saveButton->setAccessibleName(text);
    _saveIcon->setVisible(!saving);
    _saveBusy->setVisible(saving);
}

void EditarPerfilPage::_loadCurrentProfile() {
    _loadFromCache();
    const std::optional<AuthUser> user = SupabaseClient::instance().currentUser();
    if (!user)
        return;
    runTask(
        this,
        SupabaseClient::instance().selectOne(kTable,
                                             {QStringLiteral("nombres"), QStringLiteral("apellido_paterno"),
                                              QStringLiteral("apellido_materno"), QStringLiteral("telefono"),
                                              QStringLiteral("genero"), QStringLiteral("fecha_nacimiento")},
                                             user->id),
        [this](const std::optional<QJsonObject>& row) {
            if (!row)
                return;
            try {
                _applyBackendRow(*row);
            } catch (...) {
                qCWarning(lcPerfil).noquote().nospace()
                    << "Error syncing profile from Supabase: " << errorText(std::current_exception());
            }
        },
        [](const std::exception_ptr& error) {
            // The cached values stay on screen.
            qCWarning(lcPerfil).noquote().nospace() << "Error syncing profile from Supabase: " << errorText(error);
        });
}

void EditarPerfilPage::_loadFromCache() {
    try {
        _fields.nombres->lineEdit()->setText(PreferencesService::getMaestroFirstName());
        _fields.paterno->lineEdit()->setText(PreferencesService::getMaestroLastName());
        _fields.materno->lineEdit()->setText(PreferencesService::getMaestroMaterno());
        _fields.telefono->lineEdit()->setText(PreferencesService::getMaestroPhone());
        _genero = PreferencesService::getMaestroGender();
        const QString birthDate = PreferencesService::getMaestroBirthDate();
        if (!birthDate.isEmpty())
            _fechaNacimiento = parseIsoDate(birthDate);
    } catch (...) {
        qCWarning(lcPerfil).noquote().nospace()
            << "The cached profile could not be read: " << errorText(std::current_exception());
    }
    _showProfile();
    _setLoading(false);
}

void EditarPerfilPage::_applyBackendRow(const QJsonObject& row) {
    _fields.nombres->lineEdit()->setText(columnText(row, QLatin1String("nombres")));
    _fields.paterno->lineEdit()->setText(columnText(row, QLatin1String("apellido_paterno")));
    _fields.materno->lineEdit()->setText(columnText(row, QLatin1String("apellido_materno")));
    _fields.telefono->lineEdit()->setText(columnText(row, QLatin1String("telefono")));
    const QString genero = columnText(row, QLatin1String("genero"));
    _genero = genero.isEmpty() ? QString(genero::kFemenino) : genero;
    const QString fecha = columnText(row, QLatin1String("fecha_nacimiento"));
    if (const std::optional<QDate> parsed = parseIsoDate(fecha))
        _fechaNacimiento = parsed;
    _showProfile();
    PreferencesService::saveMaestroProfile(_fields.nombres->lineEdit()->text(),
                                           _fields.paterno->lineEdit()->text().trimmed(), _genero,
                                           _fields.materno->lineEdit()->text(),
                                           _fields.telefono->lineEdit()->text(), fecha);
}

void EditarPerfilPage::_showProfile() {
    _generoSelector->showGenero(_genero);
    _fields.fecha->showDate(_fechaNacimiento);
}

void EditarPerfilPage::_seleccionarFecha() {
    const QDate initial = _fechaNacimiento.value_or(QDate(1990, 1, 1));
    const std::optional<QDate> picked =
        scope().dialogs().pickDate(this, initial, QDate(1940, 1, 1), QDate::currentDate());
    if (picked && picked != _fechaNacimiento) {
        _fechaNacimiento = picked;
        _fields.fecha->showDate(_fechaNacimiento);
    }
}

void EditarPerfilPage::_guardarCambios() {
    if (_isSaving || !_fields.validateNames())
        return;
    if (!_fechaNacimiento) {
        scope().snackBar().showMessage(QStringLiteral("Por favor selecciona tu fecha de nacimiento"), SnackKind::Error);
        return;
    }
    _setSaving(true);
    const QString nombres = _fields.nombres->lineEdit()->text().trimmed();
    const QString paterno = _fields.paterno->lineEdit()->text().trimmed();
    const QString materno = _fields.materno->lineEdit()->text().trimmed();
    const QString telefono = _fields.telefono->lineEdit()->text().trimmed();
    const QString fecha = formatIsoDate(*_fechaNacimiento);
    const QString genero = _genero;

    // The cache is written even if the teacher has left the screen meanwhile; only the screen's
    // own updates check that it still exists.
    QPointer<EditarPerfilPage> self(this);
    AppScope* appScope = &scope();
    const auto finish = [self, appScope, nombres, paterno, materno, telefono, fecha, genero] {
        try {
            PreferencesService::saveMaestroProfile(nombres, paterno, genero, materno, telefono, fecha);
        } catch (...) {
            if (self) {
                self->_setSaving(false);
                appScope->snackBar().showMessage(
                    QStringLiteral("Error inesperado: ") + errorText(std::current_exception()), SnackKind::Error);
            }
            return;
        }
        if (!self)
            return;
        self->_setSaving(false);
        appScope->snackBar().showMessage(QStringLiteral("Perfil actualizado correctamente ✅"), SnackKind::Primary);
        Q_EMIT self->finished(true);
        if (appScope->navigator().top() == self)
            appScope->navigator().pop();
    };

    const std::optional<AuthUser> user = SupabaseClient::instance().currentUser();
    if (!user) {
        finish();
        return;
    }
    QJsonObject values;
    values.insert(QStringLiteral("nombres"), nombres);
    values.insert(QStringLiteral("apellido_paterno"), paterno);
    values.insert(QStringLiteral("apellido_materno"), materno);
    values.insert(QStringLiteral("fecha_nacimiento"), fecha);
    values.insert(QStringLiteral("telefono"), telefono);
    values.insert(QStringLiteral("genero"), genero);
    values.insert(QStringLiteral("updated_at"), formatIsoDateTime(QDateTime::currentDateTime()));
    runTask(appScope, SupabaseClient::instance().update(kTable, values, user->id), finish,
            [finish](const std::exception_ptr& error) {
                // Editing works offline: the backend keeps the old values until a later save.
                qCWarning(lcPerfil).noquote().nospace() << "Supabase update skipped (offline): " << errorText(error);
                finish();
            });
}

} // namespace tavoru

/*
 * Builds the settings page as a scrolling column of sections and runs the operations behind its
 * tiles. An operation that takes time raises the busy state, starts a task and reports the outcome
 * in a snack bar from the task's callbacks. The callbacks lower the busy state again, except where
 * local records were replaced: there the page stays busy until a delayed jump to the gate.
 * Destructive or far-reaching operations ask for confirmation before anything becomes busy.
 * Preferences are kept both in members and in the widgets showing them, so the sections have to
 * exist before the preferences are read.
 */
#include "AjustesPage.h"
#include "RespaldoLocalSection.h"

#include "AppScope.h"
#include "Async.h"
#include "BackupService.h"
#include "BusyOverlay.h"
#include "CalendarioEscolarPage.h"
#include "CalendarioProvider.h"
#include "CentroTrabajoProvider.h"
#include "DialogService.h"
#include "EditarPerfilPage.h"
#include "GrupoProvider.h"
#include "Icons.h"
#include "LimpiezaAlmacenamientoDialog.h"
#include "Navigator.h"
#include "NubeEstadoTile.h"
#include "SchoolClave.h"
#include "Services.h"
#include "SettingsRules.h"
#include "SettingsSection.h"
#include "SettingsTexts.h"
#include "SupabaseClient.h"
#include "SyncIndicator.h"
#include "ThemeGrid.h"
#include "ThemeProvider.h"
#include "ToggleSwitch.h"
#include "TopBar.h"
#include "TrimestreFechasDialog.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kColumnWidth = 720;
constexpr int kSectionSpacing = 24;

// Used for the icon and the title of the two tiles that delete local data: removing the demo
// school and managing local storage.
const QColor kRed(0xD32F2F);

// Until the teacher chooses a state: the one the first school's key names, else the default.
QString suggestedState(const QList<CentroTrabajo>& centros) {
    // The fallback applies when the first school gives no state, which includes an empty list of
    // schools if the helper finds nothing in it. The result is only a suggestion for display;
    // nothing is stored here.
    return estadoDeLaPrimeraEscuela(centros).value_or(QString(PreferencesService::kDefaultEstado));
}

} // namespace

// The initial state is a placeholder that holds until _loadPreferences replaces it, and it remains
// if that read fails.
AjustesPage::AjustesPage(AppScope& scope, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Ajustes"), Leading::Drawer, parent)
    , _selectedState(PreferencesService::kDefaultEstado) {
    setObjectName(QStringLiteral("ajustesPage"));
    topBar()->addTrailing(new SyncIndicator(scope.services().sync, scope.services().preferences));
    // The order matters from here on: the sections create the switch, the combo box and the Google
    // row that the last two calls write to, and _setBusy uses both the overlay and the local
    // backup section without a null check.
    _buildSections();
    _overlay = new BusyOverlay(this);
    _loadPreferences();
    _checkGoogleLink();
}

// Creates a row, gives it the object name it can be looked up by, and appends it to the section,
// so call order is screen order. The tile is returned for the caller to connect. Rows whose
// control is the trailing widget (the state combo box, the automatic sync switch, the Google
// button) pass clickable as false, so the control acts and not the row.
SettingsTile* AjustesPage::_addTile(SettingsSection* section, const QString& objectName, const QString& icon,
                                    const QColor& color, const QString& title, const QString& subtitle,
                                    QWidget* trailing, bool clickable) {
    auto* tile = new SettingsTile(icon, color, title, subtitle, trailing, clickable);
    tile->setObjectName(objectName);
    section->addRow(tile);
    return tile;
}

// Creates the widgets from top to bottom and stores pointers only to those that are touched again
// later, for enabling, retitling or showing a value. Tiles that only open another page or dialog
// stay local variables.
void AjustesPage::_buildSections() {
    const ScrollColumn column =
        makeScrollColumn(QStringLiteral("ajustesScroll"), kColumnWidth, QMargins(24, 28, 24, 40));
    QVBoxLayout* layout = column.layout;
    layout->setSpacing(kSectionSpacing);

    auto* nube = new SettingsSection(QStringLiteral("Sincronización con la Nube"));
    _uploadTile =
        _addTile(nube, QStringLiteral("respaldarAhora"), QStringLiteral("cloud_upload"), QColor(0x1976D2),
                 QStringLiteral("Respaldar Ahora"),
                 QStringLiteral("Sube tus escuelas, alumnos y asistencias actuales a tu nube segura."));
    connect(_uploadTile, &SettingsTile::clicked, this, &AjustesPage::_handleUpload);
    _downloadTile =
        _addTile(nube, QStringLiteral("descargarNube"), QStringLiteral("cloud_download"), QColor(0xF57C00),
                 QStringLiteral("Descargar desde la Nube"),
                 QStringLiteral("Recupera la información en otro dispositivo o sobrescribe la actual."));
    connect(_downloadTile, &SettingsTile::clicked, this, &AjustesPage::_handleDownload);
    _resendTile = _addTile(
        nube, QStringLiteral("reenviarTodo"), QStringLiteral("sync"), QColor(0x607D8B),
        QStringLiteral("Volver a enviar todo"),
        QStringLiteral(
            "Repara la copia de la nube ofreciéndole otra vez todos los registros de esta computadora."));
    connect(_resendTile, &SettingsTile::clicked, this, &AjustesPage::_handleResendEverything);
    nube->addRow(new NubeEstadoTile(scope().services().sync, scope().services().preferences));
    layout->addWidget(nube);

    _respaldo = new RespaldoLocalSection(scope());
    _respaldo->setObjectName(QStringLiteral("respaldoLocalSection"));
    // The section runs its own operations but has no overlay: it asks the page to become busy, and
    // _setBusy passes the state back to it. Thus a local backup blocks the cloud tiles, and a
    // cloud operation blocks the local backup section.
    connect(_respaldo, &RespaldoLocalSection::busyRequested, this, &AjustesPage::_setBusy);
    // Goes straight to the delayed restart, without the reload of schools and groups that
    // _reloadAndRestart does first.
    connect(_respaldo, &RespaldoLocalSection::restartRequested, this, &AjustesPage::_restartAtGate);
    layout->addWidget(_respaldo);

    auto* ciclo = new SettingsSection(QStringLiteral("Configuración del Ciclo Escolar"));
    SettingsTile* periodos =
        _addTile(ciclo, QStringLiteral("periodosEvaluacion"), QStringLiteral("date_range"), QColor(0x3949AB),
                 QStringLiteral("Periodos de Evaluación"),
                 QStringLiteral("Personaliza las fechas de inicio y fin de cada trimestre."));
    connect(periodos, &SettingsTile::clicked, this, &AjustesPage::_showTrimesterSettingsDialog);
    SettingsTile* calendario = _addTile(
        ciclo, QStringLiteral("calendarioEscolar"), QStringLiteral("event"), QColor(0x5C6BC0),
        QStringLiteral("Calendario escolar"),
        QStringLiteral(
            "Consulta el ciclo completo y marca festivos, Consejo Técnico, suspensiones y vacaciones."));
    // A new page is created for each click and handed to the navigator; this page keeps no pointer
    // to it.
    connect(calendario, &SettingsTile::clicked, this,
            [this] { scope().navigator().push(new CalendarioEscolarPage(scope())); });
    _stateCombo = new QComboBox;
    _stateCombo->setObjectName(QStringLiteral("estadoCombo"));
    _stateCombo->addItems(estadosRepublica());
    _stateCombo->setMinimumWidth(210);
    addDropDownArrow(_stateCombo);
    passWheelUnlessFocused(_stateCombo);
    // QComboBox emits activated only when the user picks an entry, not when setCurrentText is
    // called. _loadPreferences and _showDefaultPreferences can therefore set the shown state
    // without storing it as the teacher's choice. With currentTextChanged, a mere suggestion would
    // be saved as if it had been chosen.
    connect(_stateCombo, &QComboBox::activated, this,
            [this](int index) { _onStateChosen(_stateCombo->itemText(index)); });
    _addTile(ciclo, QStringLiteral("estadoRepublica"), QStringLiteral("map"), QColor(0x00897B),
             QStringLiteral("Estado de la República"),
             QStringLiteral("Define los días festivos de tu región."), _stateCombo, false);
    layout->addWidget(ciclo);

    auto* automatizacion = new SettingsSection(QStringLiteral("Automatización"));
    _autoSyncSwitch = new ToggleSwitch;
    _autoSyncSwitch->setObjectName(QStringLiteral("autoSyncSwitch"));
    connect(_autoSyncSwitch, &ToggleSwitch::clicked, this, &AjustesPage::_onAutoSyncToggled);
    _autoSyncTile = _addTile(
        automatizacion, QStringLiteral("autoguardado"), QStringLiteral("autorenew"), QColor(0x43A047),
        QStringLiteral("Autoguardado Seguro"),
        QStringLiteral("Respaldar automáticamente en segundo plano cuando estás conectado a internet."),
        _autoSyncSwitch, false);
    layout->addWidget(automatizacion);

    auto* demo = new SettingsSection(QStringLiteral("Herramientas de Demostración"));
    _loadDemoTile =
        _addTile(demo, QStringLiteral("cargarDemo"), QStringLiteral("school"), QColor(0x00897B),
                 QStringLiteral("Cargar Escuela de Demostración"),
                 QStringLiteral("Crea una escuela demo completa en tu cuenta con 25 alumnos y los 3 "
                                "trimestres calificados para pruebas."));
    connect(_loadDemoTile, &SettingsTile::clicked, this, &AjustesPage::_handleLoadDemoSchool);
    _clearDemoTile = _addTile(
        demo, QStringLiteral("removerDemo"), QStringLiteral("delete_sweep"), kRed,
        QStringLiteral("Remover Escuela de Demostración"),
        QStringLiteral(
            "Elimina de forma segura la escuela de demostración y todas sus calificaciones locales."));
    _clearDemoTile->setTitleColor(kRed);
    connect(_clearDemoTile, &SettingsTile::clicked, this, &AjustesPage::_handleClearDemoSchool);
    layout->addWidget(demo);

    auto* avanzado = new SettingsSection(QStringLiteral("Avanzado"));
    _storageTile =
        _addTile(avanzado, QStringLiteral("almacenamientoLocal"), QStringLiteral("delete_forever"), kRed,
                 QStringLiteral("Gestión de Almacenamiento Local"),
                 QStringLiteral("Libera espacio o soluciona problemas borrando caché y bases de datos."));
    _storageTile->setTitleColor(kRed);
    connect(_storageTile, &SettingsTile::clicked, this, &AjustesPage::_showClearCacheModal);
    layout->addWidget(avanzado);

    auto* perfil = new SettingsSection(QStringLiteral("Mi Perfil"));
    SettingsTile* editar =
        _addTile(perfil, QStringLiteral("editarPerfil"), QStringLiteral("person"), QColor(0x5E35B1),
                 QStringLiteral("Editar mis datos"), QStringLiteral("Cambia tu nombre, teléfono o género."));
    connect(editar, &SettingsTile::clicked, this, &AjustesPage::_openProfileEditor);
    layout->addWidget(perfil);

    auto* seguridad = new SettingsSection(QStringLiteral("Seguridad y Cuentas"));
    // The check mark and the link button share one trailing widget, and _showGoogleLink shows
    // exactly one of them at a time.
    auto* googleTrailing = new QWidget;
    auto* googleLayout = new QHBoxLayout(googleTrailing);
    googleLayout->setContentsMargins(0, 0, 0, 0);
    _googleCheck = makeIconLabel(QStringLiteral("check_circle"), QColor(0x43A047), 26, googleTrailing);
    _googleCheck->setObjectName(QStringLiteral("googleVinculada"));
    _linkButton = makeButton(QStringLiteral("Vincular"), StyleRole::Outlined, {}, googleTrailing);
    _linkButton->setObjectName(QStringLiteral("vincularGoogle"));
    connect(_linkButton, &QPushButton::clicked, this, &AjustesPage::_linkGoogleAccount);
    googleLayout->addWidget(_googleCheck);
    googleLayout->addWidget(_linkButton);
    _googleTile =
        _addTile(seguridad, QStringLiteral("cuentaGoogle"), QStringLiteral("account_circle"),
                 QColor(0x4285F4), QStringLiteral("Cuenta de Google"), QString(), googleTrailing, false);
    // Has to follow the creation of the tile, whose subtitle it sets. At this point _googleLinked
    // is still false, so the row starts as not linked and changes only if _checkGoogleLink finds
    // the account.
    _showGoogleLink();
    layout->addWidget(seguridad);

    auto* soporte = new SettingsSection(QStringLiteral("Soporte Técnico"));
    _reportTile = _addTile(soporte, QStringLiteral("reportarError"), QStringLiteral("bug_report"),
                           QColor(0xE64A19), QStringLiteral("Reportar un Error"),
                           QStringLiteral("Envía los registros técnicos de hoy para que podamos ayudarte."));
    connect(_reportTile, &SettingsTile::clicked, this, &AjustesPage::_handleSendErrorReport);
    layout->addWidget(soporte);

    auto* apariencia = new SettingsSection(QStringLiteral("Apariencia"));
    apariencia->addRow(new ThemeGrid(scope().get<ThemeProvider>()));
    layout->addWidget(apariencia);
    // Takes up the spare height when the window is taller than the content, so the sections stay
    // together at the top instead of spreading out.
    layout->addStretch(1);

    setBody(column.scroll);
}

// Runs once on construction and again after the profile editor reports a save. The values are read
// into the members first and copied to the widgets after the try block, so the widgets show
// whatever the members hold even when a read fails. For example, if automatic sync reads as false
// and the state then throws, the switch shows off and the state keeps its former value.
void AjustesPage::_loadPreferences() {
    PreferencesService& preferences = scope().services().preferences;
    try {
        _autoSyncEnabled = preferences.isAutoSyncEnabled();
        // A stored choice wins over the suggestion. The argument of value_or is evaluated in
        // either case, so the schools are consulted even when a state is stored, and an exception
        // from there also ends in the catch below.
        _selectedState = preferences.getChosenEstadoMexico().value_or(
            suggestedState(scope().get<CentroTrabajoProvider>().centros()));
    } catch (const std::exception& error) {
        // The defaults stay shown; the next change stores over them.
        qWarning().noquote() << QStringLiteral("Settings could not read the preferences: ") +
                                    QString::fromUtf8(error.what());
    }
    _autoSyncSwitch->setChecked(_autoSyncEnabled);
    // The combo box is not editable, so a text that is not among its entries leaves the current
    // entry selected. The state names used elsewhere must match those of estadosRepublica exactly
    // for the two to agree.
    _stateCombo->setCurrentText(_selectedState);
}

void AjustesPage::_checkGoogleLink() {
    SupabaseClient& backend = scope().services().backend;
    // Without a session there is no account to ask about, so no request is made and the row keeps
    // its initial text.
    if (!backend.currentSession())
        return;
    // The answer arrives later, after the constructor has returned; until then the page is usable
    // and shows the account as not linked. A failure is only logged and leaves _googleLinked
    // unchanged, since the teacher did not ask for this check.
    runTask(
        this, backend.linkedIdentities(),
        [this](const QStringList& providers) {
            _googleLinked = providers.contains(QStringLiteral("google"));
            _showGoogleLink();
        },
        [](const std::exception_ptr& error) {
            qWarning().noquote() << QStringLiteral("Settings could not read the linked accounts: ") +
                                        errorText(error);
        });
}

// Derives the subtitle, the check mark and the button from _googleLinked alone. Code that changes
// the flag has to call this afterwards, or the row goes on showing the old state.
void AjustesPage::_showGoogleLink() {
    _googleTile->setSubtitle(_googleLinked ? QStringLiteral("Vinculada correctamente")
                                           : QStringLiteral("No vinculada"));
    _googleCheck->setVisible(_googleLinked);
    _linkButton->setVisible(!_googleLinked);
}

void AjustesPage::_showSnackBar(const QString& text, SnackKind kind) {
    scope().snackBar().showMessage(text, kind);
}

// The single switch for the busy state. It is a flag and not a counter: one call with false ends
// the state however many calls with true came before. Each operation must therefore lower it on
// every path that does not end in a restart, otherwise the page stays covered.
void AjustesPage::_setBusy(bool busy) {
    _isBusy = busy;
    _overlay->setBusy(busy);
    // These tiles are disabled in addition to the overlay. A new tile that starts a long operation
    // belongs in this list, or it stays enabled while another one runs.
    for (QWidget* action : {static_cast<QWidget*>(_uploadTile), static_cast<QWidget*>(_downloadTile),
                            static_cast<QWidget*>(_resendTile), static_cast<QWidget*>(_autoSyncTile),
                            static_cast<QWidget*>(_loadDemoTile), static_cast<QWidget*>(_clearDemoTile),
                            static_cast<QWidget*>(_storageTile), static_cast<QWidget*>(_reportTile)})
        action->setEnabled(!busy);
    _respaldo->setBusy(busy);
    // An operation that ended may have left a restore point behind.
    if (!busy)
        _respaldo->reloadRestorePoints();
}

// Lets exceptions through, because the callers treat them differently: _reloadAndRestart logs them
// and restarts anyway, while _finishCleanup reports the cleanup as failed and does not restart.
void AjustesPage::_reloadHolders() {
    scope().get<CentroTrabajoProvider>().loadCentros();
    scope().get<GrupoProvider>().loadAllGrupos();
}

// The common ending of the download, the demo load and the demo removal. It leaves the busy state
// on, so no further operation can be started from the disabled tiles before the gate appears. The
// argument names the finished operation and is used only in the log line.
void AjustesPage::_reloadAndRestart(const char* after) {
    try {
        _reloadHolders();
    } catch (const std::exception& error) {
        // The gate reads everything again in a moment.
        qWarning().noquote()
            << QStringLiteral("Settings could not reload after %1: ").arg(QLatin1String(after)) +
                   QString::fromUtf8(error.what());
    }
    _restartAtGate();
}

void AjustesPage::_restartAtGate() {
    // The event loop keeps running during the 800 ms, so a snack bar shown just before or just
    // after this call can still appear. With this page as the timer's context, the jump is dropped
    // if the page is destroyed first.
    QTimer::singleShot(kRestartDelayMs, this, [this] { scope().showGate(); });
}

// A failed read leaves the time empty and is only logged, so the confirmation that needs this
// sentence still opens. The sentence is then worded as it is for an empty time.
QString AjustesPage::_lastUploadSentence() {
    std::optional<QDateTime> last;
    try {
        last = scope().services().preferences.getLastUpload();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Settings could not read the last upload time: ") +
                                    QString::fromUtf8(error.what());
    }
    return lastUploadSentence(last, QDateTime::currentDateTime());
}

void AjustesPage::_handleUpload() {
    _setBusy(true);
    _showSnackBar(QStringLiteral("Respaldando datos en la nube..."));
    // One ending serves both callbacks: a task that returns false and a task that throws give the
    // same message. The second callback captures it by value because the task can finish after
    // this function has returned and its locals are gone.
    const auto finish = [this](bool uploaded) {
        _setBusy(false);
        if (uploaded)
            _showSnackBar(QStringLiteral("Sincronización completada ✅"), SnackKind::Success);
        else
            _showSnackBar(QStringLiteral("Error al sincronizar. Revisa tu conexión a internet ❌"),
                          SnackKind::Error);
    };
    runTask(this, scope().services().sync.uploadLocalData(), finish,
            [finish](const std::exception_ptr&) { finish(false); });
}

// The confirmation comes before the busy state, so declining leaves the page exactly as it was.
// After that it runs like _handleUpload, with both kinds of failure leading to one message.
void AjustesPage::_handleResendEverything() {
    if (!scope().dialogs().confirm(
            this, QStringLiteral("Volver a enviar todo"),
            QStringLiteral("Se ofrecerán a la nube otra vez todos los registros de esta computadora, no sólo "
                           "los cambios. La nube conserva la versión más reciente de cada uno, así que nada "
                           "más nuevo se reemplaza."),
            QStringLiteral("Enviar todo"), ConfirmTone::Warning))
        return;
    _setBusy(true);
    _showSnackBar(QStringLiteral("Enviando todos los registros a la nube..."));
    const auto finish = [this](bool sent) {
        _setBusy(false);
        if (sent)
            _showSnackBar(QStringLiteral("Sincronización completada ✅"), SnackKind::Success);
        else
            _showSnackBar(QStringLiteral("Error al sincronizar. Revisa tu conexión a internet ❌"),
                          SnackKind::Error);
    };
    runTask(this, scope().services().sync.resendEverything(), finish,
            [finish](const std::exception_ptr&) { finish(false); });
}

// Ends in one of three ways. Success keeps the page busy, reloads and restarts; a result of false
// lowers the busy state and shows the general message; an exception does the same, but a
// BackupError gets its own text about the restore point.
void AjustesPage::_handleDownload() {
    const QString text =
        QStringLiteral("Esta acción sobrescribirá todos tus datos locales con la última copia "
                       "almacenada en tu nube. ¿Deseas continuar?\n\n") +
        _lastUploadSentence();
    if (!scope().dialogs().confirm(this, QStringLiteral("Descargar desde la Nube"), text,
                                   QStringLiteral("Descargar"), ConfirmTone::Warning))
        return;
    _setBusy(true);
    _showSnackBar(QStringLiteral("Descargando historial..."));
    runTask(
        this, scope().services().sync.downloadCloudData(),
        [this](bool downloaded) {
            if (!downloaded) {
                _setBusy(false);
                _showSnackBar(QStringLiteral("Error al descargar. Intenta nuevamente."), SnackKind::Error);
                return;
            }
            _showSnackBar(QStringLiteral("Descarga exitosa. Reiniciando la aplicación..."),
                          SnackKind::Success);
            _reloadAndRestart("the download");
        },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            try {
                // An exception_ptr cannot be inspected directly, so it is rethrown to let the
                // catch clauses sort it by type. The specific clause has to come before the
                // catch-all.
                std::rethrow_exception(error);
            } catch (const BackupError& backupError) {
                _showSnackBar(
                    restorePointFailureText(RestorePointReason::CloudDownload, backupError.message()),
                    SnackKind::Error);
            } catch (...) {
                _showSnackBar(QStringLiteral("Error al descargar. Intenta nuevamente."), SnackKind::Error);
            }
        });
}

// The dialog starts from the active calendar, but its dates are stored under the first active
// school. Without such a school there is no id to save them under, so the dialog does not open.
void AjustesPage::_showTrimesterSettingsDialog() {
    CalendarioProvider& calendarios = scope().get<CalendarioProvider>();
    const CalendarioEscolar current = calendarios.activeCalendario();
    const std::optional<CentroTrabajo> centro =
        firstActiveCentro(scope().get<CentroTrabajoProvider>().centros());
    if (!centro) {
        _showSnackBar(QStringLiteral("Debe registrar al menos un centro de trabajo primero."),
                      SnackKind::Error);
        return;
    }
    const QString centroId = centro->id();
    // Called by the dialog with the edited ranges; the return value tells it whether they were
    // stored. Saving happens within the call, so the busy state is raised and lowered in the same
    // function, and a failure is shown here before false is returned. The calendar and the id are
    // captured as copies taken before the dialog opened.
    const auto save = [this, &calendarios, current, centroId](const TrimesterRanges& ranges) {
        _setBusy(true);
        bool saved = true;
        try {
            calendarios.saveCalendarioEscuela(
                centroId, schoolCalendarFromRanges(current, centroId, ranges, QDateTime::currentDateTime()));
            _showSnackBar(QStringLiteral("Fechas actualizadas y sincronizadas en la nube"),
                          SnackKind::Success);
        } catch (const std::exception& error) {
            saved = false;
            _showSnackBar(QStringLiteral("Error al guardar fechas: ") + QString::fromUtf8(error.what()),
                          SnackKind::Error);
        }
        _setBusy(false);
        return saved;
    };
    TrimestreFechasDialog dialog(scope().dialogs(), trimesterRanges(current), save, this);
    scope().dialogs().runModal(dialog);
}

// Runs only for a choice made by the user. The state's calendar is loaded only once the choice has
// been stored; if storing throws, the error message replaces the success message and the loaded
// calendar is not changed.
void AjustesPage::_onStateChosen(const QString& estado) {
    _selectedState = estado;
    try {
        scope().services().preferences.saveEstadoMexico(estado);
    } catch (const std::exception& error) {
        _showSnackBar(QStringLiteral("No se pudo guardar el estado: ") + QString::fromUtf8(error.what()),
                      SnackKind::Error);
        return;
    }
    scope().get<CalendarioProvider>().loadCalendarioByEstado(estado);
    _showSnackBar(QStringLiteral("Estado actualizado: ") + estado, SnackKind::Success);
}

// The confirming message appears only after the new value was stored; a failure returns early with
// the error message, so the two are never shown for the same click.
void AjustesPage::_onAutoSyncToggled(bool enabled) {
    _autoSyncEnabled = enabled;
    try {
        scope().services().preferences.setAutoSyncEnabled(enabled);
    } catch (const std::exception& error) {
        _showSnackBar(QStringLiteral("No se pudo guardar el autoguardado: ") +
                          QString::fromUtf8(error.what()),
                      SnackKind::Error);
        return;
    }
    _showSnackBar(enabled ? QStringLiteral("Autoguardado activado")
                          : QStringLiteral("Autoguardado desactivado"));
}

// An empty result means that no choice was made, and nothing is cleaned. The sentence about the
// last upload is passed in so the dialog can tell how recent the cloud copy is.
void AjustesPage::_showClearCacheModal() {
    const std::optional<CleanupChoice> choice =
        LimpiezaAlmacenamientoDialog::ask(scope().dialogs(), this, _lastUploadSentence());
    if (choice)
        _runCleanup(*choice);
}

void AjustesPage::_runCleanup(const CleanupChoice& choice) {
    _setBusy(true);
    // The choice is captured by value: the parameter refers to a local variable of
    // _showClearCacheModal, which is gone by the time the task ends.
    runTask(
        this, scope().services().localData.cleanUp(choice), [this, choice] { _finishCleanup(choice); },
        [this](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const BackupError& backupError) {
                // Nothing was cleared: the records would have gone without a restore point.
                _setBusy(false);
                _showSnackBar(
                    restorePointFailureText(RestorePointReason::ClearDatabases, backupError.message()),
                    SnackKind::Error);
            } catch (...) {
                _failCleanup(errorText(error));
            }
        });
}

// Brings the page in line with what was cleared. With only preferences chosen, the defaults are
// shown, the success message follows and the busy state ends. With the databases chosen, schools
// and groups are reloaded and the restart is scheduled before the message, which is still shown
// well within the 800 ms. If the reload throws, no restart has been scheduled and _failCleanup
// frees the page.
void AjustesPage::_finishCleanup(const CleanupChoice& choice) {
    try {
        if (choice.appPreferences)
            _showDefaultPreferences();
        if (choice.localDatabases) {
            _reloadHolders();
            _restartAtGate();
        }
    } catch (const std::exception& error) {
        _failCleanup(QString::fromUtf8(error.what()));
        return;
    }
    _showSnackBar(QStringLiteral("Limpieza selectiva completada con éxito ✅"), SnackKind::Success);
    // After clearing the records the page stays covered until the restart replaces it.
    if (!choice.localDatabases)
        _setBusy(false);
}

// The shared ending for a cleanup task that failed and for a failed refresh after it. The teacher
// sees a general message, while the error text itself goes to the log.
void AjustesPage::_failCleanup(const QString& error) {
    _showSnackBar(QStringLiteral("Error al borrar la información."), SnackKind::Error);
    scope().services().logging.log(QStringLiteral("Error en limpieza selectiva: ") + error, LogLevel::error);
    _setBusy(false);
}

void AjustesPage::_showDefaultPreferences() {
    scope().get<ThemeProvider>().resetToDefault();
    _autoSyncEnabled = true;
    _selectedState = suggestedState(scope().get<CentroTrabajoProvider>().centros());
    _autoSyncSwitch->setChecked(true);
    _stateCombo->setCurrentText(_selectedState);
    // Has to be called explicitly, since setting the combo box from code does not trigger
    // _onStateChosen. Without it the calendar of the previously chosen state would remain loaded.
    scope().get<CalendarioProvider>().loadCalendarioByEstado(_selectedState);
}

// A result of false is an expected outcome, such as a demo school that already exists, and gives a
// warning; an exception gives an error with its text. Both free the page, and only success goes on
// to the reload and restart.
void AjustesPage::_handleLoadDemoSchool() {
    _setBusy(true);
    _showSnackBar(QStringLiteral("Cargando escuela de demostración..."), SnackKind::Info);
    runTask(
        this, scope().services().demoSeeder.seedDemoSchool(),
        [this](bool loaded) {
            if (!loaded) {
                _setBusy(false);
                _showSnackBar(QStringLiteral("No se pudo cargar la escuela demo o ya existe."),
                              SnackKind::Warning);
                return;
            }
            _showSnackBar(QStringLiteral("¡Escuela demo cargada con éxito! 🎉"), SnackKind::Success);
            _reloadAndRestart("the demo");
        },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showSnackBar(QStringLiteral("Error al cargar datos demo: ") + errorText(error),
                          SnackKind::Error);
        });
}

void AjustesPage::_handleClearDemoSchool() {
    const QString text = QStringLiteral("Se eliminarán la escuela de demostración y todas sus calificaciones "
                                        "locales. Antes se guardará un punto de restauración en "
                                        "\"respaldos\".\n\n") +
                         _lastUploadSentence();
    if (!scope().dialogs().confirm(this, QStringLiteral("Remover Escuela de Demostración"), text,
                                   QStringLiteral("Remover")))
        return;
    _setBusy(true);
    _showSnackBar(QStringLiteral("Removiendo escuela de demostración..."), SnackKind::Error);
    Services& services = scope().services();
    // The restore point service is handed to the removal itself, which is why a BackupError can
    // come out of this task. There is no boolean result here: failure arrives only as an
    // exception, and reaching the first callback means the school was removed.
    runTask(
        this, services.demoSeeder.removeDemoSchool(services.restorePoints),
        [this] {
            _showSnackBar(QStringLiteral("Escuela demo removida con éxito. ✅"), SnackKind::Success);
            _reloadAndRestart("the demo removal");
        },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            try {
                std::rethrow_exception(error);
            } catch (const BackupError& backupError) {
                // Nothing was removed: the school would have gone without a restore point.
                _showSnackBar(restorePointFailureText(RestorePointReason::DemoRemoval, backupError.message()),
                              SnackKind::Error);
            } catch (...) {
                _showSnackBar(QStringLiteral("Error al remover escuela demo: ") + errorText(error),
                              SnackKind::Error);
            }
        });
}

// The editor reports through its finished signal, connected before the page is pushed so that no
// result is missed. Preferences are read again only after a save; leaving without saving changes
// nothing here.
void AjustesPage::_openProfileEditor() {
    auto* editor = new EditarPerfilPage(scope());
    connect(editor, &EditarPerfilPage::finished, this, [this](bool saved) {
        if (saved)
            _loadPreferences();
    });
    scope().navigator().push(editor);
}

// The busy state is raised before the sign-in starts and lowered in both callbacks, so the page is
// freed whichever way the task ends.
void AjustesPage::_linkGoogleAccount() {
    _setBusy(true);
    runTask(
        this,
        scope().services().backend.signInWithGoogle(QUrl(QStringLiteral("tavoruapp://login-callback/"))),
        [this] { _setBusy(false); },
        [this](const std::exception_ptr& error) {
            _setBusy(false);
            _showSnackBar(QStringLiteral("Error al vincular cuenta: ") + errorText(error), SnackKind::Error);
        });
}

void AjustesPage::_handleSendErrorReport() {
    _setBusy(true);
    _showSnackBar(QStringLiteral("Preparando reporte de errores..."));
    const auto finish = [this](bool sent) {
        _setBusy(false);
        if (sent) {
            _showSnackBar(QStringLiteral("Reporte enviado con éxito. Gracias por tu ayuda ✅"),
                          SnackKind::Success);
            // Logged after the upload has ended, so this entry is not part of the report that was
            // just sent.
            scope().services().logging.log(QStringLiteral("Usuario envió reporte de error manualmente."));
        } else {
            _showSnackBar(QStringLiteral("No se pudo enviar el reporte. Revisa tu conexión ❌"),
                          SnackKind::Error);
        }
    };
    runTask(this, scope().services().logging.uploadLogsToSupabase(), finish,
            [finish](const std::exception_ptr&) { finish(false); });
}

} // namespace tavoru

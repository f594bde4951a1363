/*
 * Builds the start screen from shared data holders and keeps its school and group selection in
 * line with them. Changes arrive from holder signals, the selectors, arriving records and the page
 * being shown again; they update the selection or the trimester ranges and lead to _rebuildBody(),
 * which queues one complete rebuild of the widgets. Reloading is skipped while another screen
 * covers the page, and _reloadInPlace() catches up on return. A timer, hiding the application and
 * minimising the window start the automatic upload. Tools and trimester cards receive ready-made
 * functions that push further screens, or empty ones when nothing can be opened.
 */
#include "DashboardPage.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AsistenciaCompletaPage.h"
#include "AsistenciaProvider.h"
#include "Async.h"
#include "AttendanceCard.h"
#include "BusyIndicator.h"
#include "CalendarioProvider.h"
#include "CaraCruzPage.h"
#include "CentroTrabajoProvider.h"
#include "DashboardColumns.h"
#include "DashboardSelection.h"
#include "DashboardTools.h"
#include "DashboardTrimesterCards.h"
#include "DialogService.h"
#include "EquiposPage.h"
#include "FlowLayout.h"
#include "GrupoProvider.h"
#include "Icons.h"
#include "Navigator.h"
#include "RuletaPage.h"
#include "Services.h"
#include "SnackBar.h"
#include "SupportBanner.h"
#include "SupportLink.h"
#include "SyncIndicator.h"
#include "SyncService.h"
#include "TopBar.h"
#include "TrimestrePage.h"
#include "Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace tavoru {

namespace {

constexpr int kMaxContentWidth = 1200;
constexpr int kMinGreetingWidth = 280;

void logFailure(const char* what, const std::exception& error) {
    qWarning() << what << error.what();
}

} // namespace

DashboardPage::DashboardPage(AppScope& scope, QWidget* parent, std::function<QDateTime()> clock)
    : Scaffold(scope, QStringLiteral("Inicio"), Leading::Drawer, parent)
    , _autoSyncTimer(new QTimer(this))
    , _clock(std::move(clock)) {
    setObjectName(QStringLiteral("dashboardPage"));
    // The sync indicator sits at the right end of the bar, 8 px from the edge.
    topBar()->addTrailing(_buildSyncIndicator());
    topBar()->addTrailing(makeSlot(QStringLiteral("syncIndicatorGap")));

    _loadGreeting();
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &DashboardPage::didChangeAppLifecycleState);
    _setupAutoSync();
    // _loadGroupData() takes its year and month from this date, so it is set before any load can
    // run.
    _selectedDate = _clock();
    _currentWeekBase = _selectedDate;

    connect(&scope.get<GrupoProvider>(), &GrupoProvider::changed, this, &DashboardPage::_onHoldersChanged);
    connect(&scope.get<CentroTrabajoProvider>(), &CentroTrabajoProvider::changed, this,
            &DashboardPage::_onHoldersChanged);
    connect(&scope.get<CalendarioProvider>(), &CalendarioProvider::changed, this,
            &DashboardPage::_onHoldersChanged);
    connect(&scope.services().sync.syncingNotifier(), &SyncNotifier::recordsArrived, this,
            &DashboardPage::_onRecordsArrived);

    _rebuildBody();
    // Loading waits for the event loop, so the constructor returns without waiting for the store.
    QTimer::singleShot(0, this, &DashboardPage::_loadInitialData);
}

DashboardPage::~DashboardPage() {
    _autoSyncTimer->stop();
}

QWidget* DashboardPage::makeSlot(const QString& objectName) {
    auto* slot = new QWidget(this);
    slot->setObjectName(objectName);
    if (objectName == QLatin1String("syncIndicatorGap"))
        slot->setFixedWidth(8);
    return slot;
}

// ---- data -------------------------------------------------------------------------------------

QList<Grupo> DashboardPage::allGrupos() const {
    return scope().get<GrupoProvider>().grupos();
}

QList<CentroTrabajo> DashboardPage::activeEscuelas() const {
    QList<CentroTrabajo> result;
    for (const CentroTrabajo& centro : scope().get<CentroTrabajoProvider>().centros()) {
        if (!centro.isDeleted())
            result.append(centro);
    }
    return result;
}

QList<Grupo> DashboardPage::schoolGrupos() const {
    return _selectedEscuela ? gruposDeEscuela(allGrupos(), _selectedEscuela->id()) : allGrupos();
}

void DashboardPage::_reloadHolders() {
    try {
        scope().get<GrupoProvider>().loadAllGrupos();
        scope().get<CentroTrabajoProvider>().loadCentros();
    } catch (const std::exception& error) {
        logFailure("Dashboard could not load schools and groups:", error);
    }
}

// Decides between three starts: existing data is shown at once, an empty store is filled first,
// and a failed fill still ends the loading state.
void DashboardPage::_loadInitialData() {
    _reloadHolders();
    const QList<CentroTrabajo>& centros = scope().get<CentroTrabajoProvider>().centros();
    _loadTrimesterDates(centros.isEmpty() ? std::nullopt : std::optional<QString>(centros.first().id()));
    if (!allGrupos().isEmpty() || !centros.isEmpty()) {
        _finishInitialLoad();
        return;
    }
    // Nothing here at all: a teacher on a new computer gets the cloud copy, a new teacher the demo.
    runTask(
        this, scope().services().localData.fillEmptyStore(),
        [this](const FirstStartOutcome& outcome) {
            _reloadHolders();
            const QList<CentroTrabajo>& loaded = scope().get<CentroTrabajoProvider>().centros();
            if (outcome.seededDemo && !loaded.isEmpty())
                _loadTrimesterDates(loaded.first().id());
            _finishInitialLoad();
        },
        [this](const std::exception_ptr&) {
            _reloadHolders();
            _finishInitialLoad();
        });
}

// Each outcome of the initial load has to come through here: while _isLoading is set, holder
// changes, arriving records and a new show leave the selection alone. _syncSelections() asks for a
// rebuild before the flag is cleared, but that rebuild is queued and by then sees the flag
// cleared.
void DashboardPage::_finishInitialLoad() {
    _syncSelections(allGrupos(), activeEscuelas());
    _isLoading = false;
    _rebuildBody();
}

void DashboardPage::_loadTrimesterDates(const std::optional<QString>& centroTrabajoId) {
    QString estado = QString(PreferencesService::kDefaultEstado);
    try {
        estado = scope().services().preferences.getEstadoMexico();
    } catch (const std::exception& error) {
        logFailure("State of the republic unreadable:", error);
    }
    CalendarioProvider& calendario = scope().get<CalendarioProvider>();
    calendario.loadCalendario(centroTrabajoId, estado);
    // The holder falls back to the built-in calendar itself when it has none.
    const CalendarioEscolar active = calendario.activeCalendario();
    QList<std::pair<QDate, QDate>> ranges;
    for (int trimestre = 1; trimestre <= 3; ++trimestre)
        ranges.append(active.getTrimesterRange(trimestre));
    // Comparing first avoids a rebuild when another school leads to the same dates. Once filled,
    // the list has three entries, which stops _onHoldersChanged() from asking for the dates again.
    if (ranges != _trimesterRanges) {
        _trimesterRanges = ranges;
        _rebuildBody();
    }
}

void DashboardPage::_onHoldersChanged() {
    if (_coveredSinceLastShow)
        return;
    // An empty list means no trimester dates have been read yet. The read is queued because it
    // loads into a holder whose signal may be running right now.
    if (_trimesterRanges.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            _loadTrimesterDates(_selectedEscuela ? std::optional<QString>(_selectedEscuela->id())
                                                 : std::nullopt);
        });
    }
    // A holder in the middle of a load holds a list on its way out; its next notification follows.
    if (_isLoading || _syncPending || scope().get<GrupoProvider>().isLoading() ||
        scope().get<CentroTrabajoProvider>().isLoading())
        return;
    // The lists are read when the selection is derived, not now: by then a screen being left may
    // have loaded other lists into the shared holders, and the dashboard has reloaded its own.
    _syncPending = true;
    // One queued run covers a burst of notifications, and the conditions are tested again because
    // the page may have been covered in the meantime.
    QTimer::singleShot(0, this, [this] {
        _syncPending = false;
        if (!_coveredSinceLastShow && !_isLoading)
            _syncSelections(allGrupos(), activeEscuelas());
    });
}

void DashboardPage::_syncSelections(const QList<Grupo>& grupos, const QList<CentroTrabajo>& escuelas) {
    const DashboardSelection next = syncSelections(grupos, escuelas, {_selectedEscuela, _selectedGrupo});
    // The new id is compared before _selectedGrupo is overwritten, so students and attendance are
    // loaded here only when the group really changes, for example from none to a first one or from
    // one id to another.
    if (next.grupo && !(_selectedGrupo && _selectedGrupo->id() == next.grupo->id()))
        _loadGroupData(*next.grupo);
    _selectedEscuela = next.escuela;
    _selectedGrupo = next.grupo;
    _rebuildBody();
}

// pickEscuela() also settles the group that goes with the new school; when it gives none, no group
// data is loaded and the old group is dropped.
void DashboardPage::_onEscuelaSelected(const std::optional<CentroTrabajo>& escuela) {
    if (!escuela)
        return;
    const DashboardSelection next = pickEscuela(allGrupos(), *escuela);
    if (next.grupo)
        _loadGroupData(*next.grupo);
    // The id is copied because the queued function runs when the caller's school object may be
    // gone.
    const QString id = escuela->id();
    QTimer::singleShot(0, this, [this, id] { _loadTrimesterDates(id); });
    _selectedEscuela = next.escuela;
    _selectedGrupo = next.grupo;
    _rebuildBody();
}

void DashboardPage::_onGrupoSelected(const std::optional<Grupo>& grupo) {
    if (!grupo)
        return;
    _selectedGrupo = grupo;
    _rebuildBody();
    _loadGroupData(*grupo);
}

// Loads the whole month of _selectedDate: any day in March passes month 3. A failure with the
// students also skips the attendance; it is logged and the page carries on.
void DashboardPage::_loadGroupData(const Grupo& grupo) {
    try {
        scope().get<AlumnoProvider>().loadAlumnos(grupo.id());
        scope().get<AsistenciaProvider>().loadAsistencias(grupo.id(), _selectedDate.date().year(),
                                                          _selectedDate.date().month());
    } catch (const std::exception& error) {
        logFailure("Group data not loaded:", error);
    }
}

// Read from the constructor and stored, so rebuilding the body shows the same greeting instead of
// drawing another at random.
void DashboardPage::_loadGreeting() {
    try {
        _greeting = scope().services().preferences.getRandomGreeting();
    } catch (const std::exception& error) {
        logFailure("Greeting not read:", error);
    }
}

void DashboardPage::_setupAutoSync() {
    _autoSyncTimer->setInterval(kAutoSyncIntervalMs);
    connect(_autoSyncTimer, &QTimer::timeout, this, &DashboardPage::runAutoSync);
    _autoSyncTimer->start();
}

// An unreadable setting counts as switched on. Both callbacks are empty, so a failed upload stays
// silent and the next tick, or the next time the application is hidden, tries again.
void DashboardPage::runAutoSync() {
    bool enabled = true;
    try {
        enabled = scope().services().preferences.isAutoSyncEnabled();
    } catch (const std::exception& error) {
        logFailure("Auto-sync setting unreadable:", error);
    }
    if (enabled)
        runTask(
            this, scope().services().sync.autoUploadIfNeeded(), [] {}, [](const std::exception_ptr&) {});
}

// Losing the focus makes an application inactive, not hidden, so switching to another window does
// not start an upload.
void DashboardPage::didChangeAppLifecycleState(Qt::ApplicationState state) {
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        runAutoSync();
}

bool DashboardPage::eventFilter(QObject* watched, QEvent* event) {
    // Desktop window systems report a minimised window rather than a hidden application.
    if (watched == window() && event->type() == QEvent::WindowStateChange && window()->isMinimized())
        didChangeAppLifecycleState(Qt::ApplicationHidden);
    return Scaffold::eventFilter(watched, event);
}

// A show that comes from the window system, such as restoring a minimised window, does not reload;
// only a show after hideEvent() recorded a hide by the application does.
void DashboardPage::showEvent(QShowEvent* event) {
    Scaffold::showEvent(event);
    // window() is the page's final top-level window only once the page has been placed in it, so
    // the filter is installed on show; Qt keeps a single entry when the same filter is installed
    // again.
    window()->installEventFilter(this);
    if (event->spontaneous() || !_coveredSinceLastShow)
        return;
    _coveredSinceLastShow = false;
    if (_isLoading)
        return;
    _reloadInPlace();
}

// The order matters: lists first, then the selection derived from them, then the data of the
// selected group and school. _syncSelections() loads group data only when the id changes, so an
// unchanged group needs the explicit load below.
void DashboardPage::_reloadInPlace() {
    _reloadHolders();
    const QList<Grupo> grupos = allGrupos();
    _syncSelections(grupos, activeEscuelas());
    // The holders may hold another group's students or another month now.
    if (_selectedGrupo)
        _loadGroupData(*_selectedGrupo);
    _loadTrimesterDates(_selectedEscuela ? std::optional<QString>(_selectedEscuela->id()) : std::nullopt);
}

void DashboardPage::_onRecordsArrived() {
    // Covered, the dashboard reads everything again when it is shown; while loading, it is about to.
    if (_isLoading || _coveredSinceLastShow)
        return;
    _reloadInPlace();
}

// A spontaneous hide comes from the window system and does not count as being covered, so
// minimising does not make the page read everything again.
void DashboardPage::hideEvent(QHideEvent* event) {
    Scaffold::hideEvent(event);
    if (!event->spontaneous())
        _coveredSinceLastShow = true;
}

// ---- layout -----------------------------------------------------------------------------------

void DashboardPage::_rebuildBody() {
    // Deferred: a selector may be asking for the rebuild from inside its own signal.
    if (_rebuildPending)
        return;
    // Calls made before the queued run collapse into one, as when _finishInitialLoad() asks twice.
    // The run reads all state at that later moment, so callers may still set fields after calling
    // this.
    _rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before building, so a request made during the build is queued and not lost.
        _rebuildPending = false;
        if (_isLoading) {
            setBody(makeCenteredBusy());
            return;
        }
        const ScrollColumn page =
            makeScrollColumn(QStringLiteral("dashboardScroll"), kMaxContentWidth, QMargins(32, 32, 32, 32));
        QWidget* column = page.column;
        QVBoxLayout* layout = page.layout;

        auto* header = new QHBoxLayout;
        header->setSpacing(16);
        _greetingLabel = makeStyledLabel(_greeting, 28, true, QColor(0x333333), column);
        _greetingLabel->setObjectName(QStringLiteral("dashboardGreeting"));
        _greetingLabel->setWordWrap(true);
        // The greeting keeps a readable width; the chips wrap onto more lines instead.
        _greetingLabel->setMinimumWidth(kMinGreetingWidth);
        // Ignored keeps the text's own width out of the layout's reckoning, so a long greeting
        // wraps and does not push the chips aside.
        _greetingLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        header->addWidget(_greetingLabel, 1);
        if (!allGrupos().isEmpty())
            header->addWidget(_buildDropdowns(), 0, Qt::AlignVCenter);
        layout->addLayout(header);
        layout->addSpacing(24);
        layout->addWidget(_buildSupportBanner());
        layout->addSpacing(24);
        // All groups are counted, not those of the selected school: a school without groups keeps
        // the columns, and only a complete lack of groups shows the empty state.
        if (allGrupos().isEmpty()) {
            layout->addWidget(_buildZeroState());
        } else {
            layout->addWidget(new DashboardColumns(_buildAttendanceCard(), _buildActiveTrimesterCard(),
                                                   _buildTeacherTools(), column));
            layout->addSpacing(32);
            layout->addWidget(_buildTrimestersGrid());
        }
        layout->addStretch();
        setBody(page.scroll);
    });
}

QWidget* DashboardPage::_buildDropdowns() {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("dashboardSelectors"));
    // The height of the wrapped chips depends on the width they are given, so the holder has to
    // say so, or a second line could be cut off.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    holder->setSizePolicy(policy);
    auto* layout = new FlowLayout(16, 12, holder);
    const QList<CentroTrabajo> escuelas = activeEscuelas();
    const DashboardSelectors selectors =
        selectorsFor(allGrupos(), escuelas, {_selectedEscuela, _selectedGrupo});
    if (selectors.escuelaChip) {
        QStringList labels;
        int current = 0;
        for (int i = 0; i < escuelas.size(); ++i) {
            labels.append(escuelas.at(i).nombre());
            if (_selectedEscuela && escuelas.at(i).id() == _selectedEscuela->id())
                current = i;
        }
        // The function keeps its own copy of the list, so a chosen row still points at the school
        // it showed even if the holder has been reloaded since.
        layout->addWidget(_buildDropdownChip(
            QStringLiteral("escuelaSelector"), 280, QStringLiteral("school"), labels, current,
            [this, escuelas](int index) { _onEscuelaSelected(escuelas.value(index)); }));
    }
    const QList<Grupo> grupos = schoolGrupos();
    switch (selectors.grupo) {
    case GrupoSelector::FixedLabel: {
        auto* chip = new QFrame;
        chip->setObjectName(QStringLiteral("grupoFijo"));
        setRole(chip, StyleRole::Chip);
        auto* chipLayout = new QHBoxLayout(chip);
        chipLayout->setContentsMargins(12, 8, 14, 8);
        chipLayout->setSpacing(8);
        chipLayout->addWidget(makeIconLabel(QStringLiteral("groups"), scope().theme().primary, 16, chip));
        // FixedLabel presupposes a selected group, since it is dereferenced here without a test.
        auto* label = new QLabel(_selectedGrupo->nombreGenerado(), chip);
        label->setObjectName(QStringLiteral("grupoFijoText"));
        chipLayout->addWidget(label);
        layout->addWidget(chip);
        break;
    }
    case GrupoSelector::SinGrupos: {
        auto* notice = new QFrame;
        notice->setObjectName(QStringLiteral("sinGruposNotice"));
        setRole(notice, StyleRole::Notice);
        auto* noticeLayout = new QHBoxLayout(notice);
        noticeLayout->setContentsMargins(12, 8, 14, 8);
        noticeLayout->setSpacing(8);
        noticeLayout->addWidget(makeIconLabel(QStringLiteral("info"), QColor(0xE65100), 16, notice));
        noticeLayout->addWidget(new QLabel(QStringLiteral("Sin grupos en esta escuela"), notice));
        layout->addWidget(notice);
        break;
    }
    case GrupoSelector::Dropdown: {
        QStringList labels;
        int current = 0;
        for (int i = 0; i < grupos.size(); ++i) {
            labels.append(grupos.at(i).nombreGenerado());
            if (_selectedGrupo && grupos.at(i).id() == _selectedGrupo->id())
                current = i;
        }
        layout->addWidget(_buildDropdownChip(
            QStringLiteral("grupoSelector"), 300, QStringLiteral("groups"), labels, current,
            [this, grupos](int index) { _onGrupoSelected(grupos.value(index)); }));
        break;
    }
    case GrupoSelector::Nothing:
        break;
    }
    return holder;
}

QWidget* DashboardPage::_buildDropdownChip(const QString& objectName, int width, const QString& iconName,
                                           const QStringList& labels, int currentIndex,
                                           std::function<void(int)> onChosen) {
    auto* chip = new QFrame;
    setRole(chip, StyleRole::Chip);
    chip->setFixedWidth(width);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* combo = new QComboBox(chip);
    combo->setObjectName(objectName);
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    passWheelUnlessFocused(combo);
    combo->setCursor(Qt::PointingHandCursor);
    // Otherwise the longest name would set the combo's width hint and could outgrow the chip's
    // fixed width.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    const QIcon icon = materialIcon(iconName, scope().theme().primary, 16);
    for (const QString& label : labels)
        combo->addItem(icon, label);
    combo->setCurrentIndex(currentIndex);
    combo->setIconSize(QSize(16, 16));
    combo->setStyleSheet(QStringLiteral(
        "QComboBox::down-arrow { image: none; width: 0; } QComboBox::drop-down { width: 24px; }"));
    layout->addWidget(combo, 1);
    // The arrow in the theme colour, drawn over the drop-down's own button area.
    auto* arrow = makeIconLabel(QStringLiteral("keyboard_arrow_down"), scope().theme().primary, 20, chip);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(arrow);
    layout->setSpacing(0);
    // activated fires only when the user picks a row, not for the setCurrentIndex() above, so
    // building the chip never triggers a selection. It also fires when the current row is picked
    // again, which then repeats the load.
    connect(combo, &QComboBox::activated, this,
            [onChosen = std::move(onChosen)](int index) { onChosen(index); });
    return chip;
}

// ---- trimester cards, tools, support banner, sync indicator ----------------------------------

QWidget* DashboardPage::_buildSyncIndicator() {
    return new SyncIndicator(scope().services().sync, scope().services().preferences);
}

QWidget* DashboardPage::_buildSupportBanner() {
    auto* banner = new SupportBanner;
    connect(banner, &SupportBanner::contactRequested, this, &DashboardPage::_launchWhatsApp);
    return banner;
}

void DashboardPage::_launchWhatsApp() {
    // A number that gives no URL and a link that does not open end in the same message, shown only
    // while the page is visible.
    const std::optional<QUrl> url = supportChatUrl(scope().services().supportWhatsAppNumber);
    if (url && scope().dialogs().openExternalUrl(*url))
        return;
    if (isVisible())
        scope().snackBar().showMessage(QStringLiteral("No se pudo abrir WhatsApp."), SnackKind::Error);
}

QWidget* DashboardPage::_buildActiveTrimesterCard() {
    // Goes by today's date from the clock, not by _selectedDate. The card needs both a group and
    // an active trimester, because its action opens that trimester for that group.
    const std::optional<ActiveTrimester> active = activeTrimester(_trimesterRanges, _clock().date());
    if (!_selectedGrupo || !active) {
        // Hidden, so the side column does not keep a gap for it.
        auto* none = new QWidget;
        none->hide();
        return none;
    }
    return buildActiveTrimesterCard(*active, scope().theme().primary, _openTrimestre(active->numero));
}

// Entries carry the function to run. Those made by _openForGrupo() or _openRoute() may be empty,
// depending on the selection and on the routes that exist, so the list is made anew with each
// rebuild that shows it.
QWidget* DashboardPage::_buildTeacherTools() {
    // The planner has no screen in the application yet.
    const QList<ToolEntry> tools{
        {QStringLiteral("Gestión Escolar"), QStringLiteral("school"), _openRoute(Route::Schools)},
        {QStringLiteral("Dudivuvuz UVO"), QStringLiteral("play_circle"), _openRoute(Route::VideoLibrary)},
        {QStringLiteral("Ruleta"), QStringLiteral("casino"),
         _openForGrupo([this](const QString& id, const QString& nombre) {
             return new RuletaPage(scope(), id, nombre);
         }),
         true},
        {QStringLiteral("Equipos"), QStringLiteral("groups"),
         _openForGrupo([this](const QString& id, const QString& nombre) {
             return new EquiposPage(scope(), id, nombre);
         }),
         true},
        {QStringLiteral("Cara o Cruz"), QStringLiteral("monetization_on"),
         [this] { scope().navigator().push(new CaraCruzPage(scope())); }},
        {QStringLiteral("Planificador"), QStringLiteral("calendar_month"), {}},
    };
    return buildTeacherTools(tools, scope().theme().primary);
}

QWidget* DashboardPage::_buildTrimestersGrid() {
    return buildTrimestersGrid(_trimesterRanges, _clock().date(),
                               [this](int n) { return _openTrimestre(n); });
}

std::function<void()> DashboardPage::_openTrimestre(int n) const {
    return _openForGrupo([this, n](const QString& id, const QString& nombre) {
        return new TrimestrePage(scope(), id, nombre, n);
    });
}

// The id and name are copied when the body is built, so the screen opens for the group selected
// then; a new selection rebuilds the body with new functions. make runs at click time, giving each
// click its own screen. An empty result stands for no selected group.
std::function<void()>
DashboardPage::_openForGrupo(std::function<QWidget*(const QString&, const QString&)> make) const {
    if (!_selectedGrupo)
        return {};
    return [this, make = std::move(make), id = _selectedGrupo->id(),
            nombre = _selectedGrupo->nombreGenerado()] { scope().navigator().push(make(id, nombre)); };
}

// The route is tested twice: hasRoute() settles at build time whether there is a function at all,
// and makeScreen() may still return null at the click, in which case nothing is pushed.
std::function<void()> DashboardPage::_openRoute(Route route) const {
    if (!scope().hasRoute(route))
        return {};
    return [this, route] {
        if (QWidget* screen = scope().makeScreen(route))
            scope().navigator().push(screen);
    };
}

// ---- attendance card ---------------------------------------------------------------------------

QWidget* DashboardPage::_buildAttendanceCard() {
    // Without a group an empty widget takes the place, because DashboardColumns expects three
    // widgets and adds each to a layout.
    if (!_selectedGrupo)
        return makeSlot(QStringLiteral("attendanceCardSlot"));
    auto* card =
        new AttendanceCard(scope(), *_selectedGrupo, _selectedDate, _currentWeekBase, _clock().date(), this);
    connect(card, &AttendanceCard::verPaseDeListaCompleto, this,
            [this](const QString& grupoId, const QString& nombreGrupo) {
                // The clock is read again at the click, so a page left open past midnight passes
                // on the new day.
                scope().navigator().push(
                    new AsistenciaCompletaPage(scope(), grupoId, nombreGrupo, _clock().date()));
            });
    return card;
}

// ---- empty state -------------------------------------------------------------------------------

QWidget* DashboardPage::_buildZeroState() {
    // Stands in for the columns while there are no groups. Once groups exist, the reload in
    // showEvent() or a holder change queues a rebuild that swaps it out.
    auto* card = makeCard();
    card->setObjectName(QStringLiteral("dashboardZeroState"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(48, 48, 48, 48);
    layout->setSpacing(12);
    layout->addWidget(makeIconLabel(QStringLiteral("school"), QColor(0xBDBDBD), 64, card), 0,
                      Qt::AlignCenter);
    auto* title =
        makeStyledLabel(QStringLiteral("Aún no tienes grupos registrados"), 20, true, QColor(0x212121), card);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* text = makeStyledLabel(
        QStringLiteral(
            "Para ver tu dashboard de asistencias y calificaciones, primero necesitas registrar tus grupos."),
        14, false, QColor(0x757575), card);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(12);
    auto* button = makeButton(QStringLiteral("Administrar Escuelas y Grupos"), StyleRole::Primary);
    button->setObjectName(QStringLiteral("administrarEscuelasButton"));
    connect(button, &QPushButton::clicked, this, [this] {
        if (QWidget* screen = scope().makeScreen(Route::Schools))
            scope().navigator().push(screen);
    });
    layout->addWidget(button, 0, Qt::AlignCenter);
    return card;
}

} // namespace tavoru

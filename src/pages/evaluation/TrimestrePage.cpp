/*
 * Shows one group's trimester: summary cards above four tabs, behind a busy indicator until the
 * data is there. The first show starts the load, which fills the shared holders with traits,
 * evidences and students, then grades, then attendance. Changes in the holders and the end of each
 * load lead to _scheduleRedraw, and _redraw updates the cards and the computed tab from the
 * holders' current content. The two editing tabs are built once and kept, while averages and
 * statistics are thrown away and built again whenever their data may have changed.
 */
#include "TrimestrePage.h"

#include "EvidenciasTab.h"
#include "ExportRegistroModal.h"
#include "RasgosTrimestreTab.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AsistenciaProvider.h"
#include "BusyIndicator.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "EvidenciaProvider.h"
#include "FieldAverages.h"
#include "Icons.h"
#include "ParentsReportButton.h"
#include "RasgoEvaluacionProvider.h"
#include "RecordForm.h"
#include "StudentRecordPage.h"
#include "TopBar.h"
#include "TrimesterAttendance.h"
#include "TrimesterStatistics.h"
#include "TrimestreStatsTab.h"
#include "TrimestreSummaryCards.h"
#include "TrimestreTabBar.h"
#include "Widgets.h"

#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kMaxContentWidth = 1200;
// These match the order of the labels given to the tab bar. Tabs below kAveragesTab, 0 and 1, are
// the editing tabs that are kept; the evidences tab is 0 and has no constant.
constexpr int kRasgosTab = 1;
constexpr int kAveragesTab = 2;
constexpr int kStatsTab = 3;

} // namespace

TrimestrePage::TrimestrePage(AppScope& scope, QString grupoId, QString grupoNombre, int trimestre,
                             QWidget* parent)
    : Scaffold(scope, QStringLiteral("Trimestre %1").arg(trimestre), Leading::Back, parent)
    , _grupoId(std::move(grupoId))
    , _grupoNombre(std::move(grupoNombre))
    , _trimestre(trimestre)
    , _stack(new QStackedWidget) {
    setObjectName(QStringLiteral("trimestrePage"));
    QLabel* nombre = makeStyledLabel(_grupoNombre, 14, true, scope.theme().onPrimary);
    nombre->setObjectName(QStringLiteral("trimestreGrupoNombre"));
    nombre->setContentsMargins(12, 0, 16, 0);
    auto* reporte = new ParentsReportButton(scope, _grupoId, _grupoNombre, _trimestre, std::nullopt);
    reporte->setIcon(materialIcon(QStringLiteral("picture_as_pdf"), Qt::white, 18));
    reporte->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(255, 255, 255, 0.14); color: #FFFFFF; font-weight: 600; "
        "border: 1px solid rgba(255, 255, 255, 0.55); border-radius: 8px; padding: 6px 14px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 0.24); }"));
    topBar()->addTrailing(reporte);
    topBar()->addTrailing(nombre);

    QWidget* busy = makeCenteredBusy();
    busy->setObjectName(QStringLiteral("trimestreLoading"));
    // Added first, so the busy indicator is page 0 of the stack. The content is added later as
    // page 1, and _redraw relies on both positions.
    _stack->addWidget(busy);
    setBody(_stack);

    // The list needs its explicit base type because the four holders are of different classes.
    // Attendance is not among them; _loadAsistenciaStats asks for its own redraw.
    for (RecordProvider* holder : std::initializer_list<RecordProvider*>{
             &scope.get<RasgoEvaluacionProvider>(), &scope.get<EvidenciaProvider>(),
             &scope.get<AlumnoProvider>(), &scope.get<CalificacionProvider>()})
        connect(holder, &RecordProvider::changed, this, &TrimestrePage::_scheduleRedraw);
}

void TrimestrePage::showEvent(QShowEvent* event) {
    Scaffold::showEvent(event);
    // A page can be shown many times, for example after coming back from another one, but loads
    // only once. The timer lets the show event finish before the load starts.
    if (_loadStarted)
        return;
    _loadStarted = true;
    QTimer::singleShot(0, this, &TrimestrePage::_loadData);
}

// ---- data --------------------------------------------------------------------------------------

void TrimestrePage::_loadData() {
    // The three loads share one report: if one throws, those after it do not run.
    runReported(scope(), QStringLiteral("No se pudieron cargar los datos del trimestre"), [this] {
        scope().get<RasgoEvaluacionProvider>().loadRasgos(_grupoId);
        scope().get<EvidenciaProvider>().loadEvidencias(_grupoId, _trimestre);
        scope().get<AlumnoProvider>().loadAlumnos(_grupoId);
    });
    // Whatever failed was reported; the page shows what it has rather than spinning forever.
    _loaded = true;
    // Needed even when the holders have signalled already, since _redraw stays on the busy page
    // until _loaded is set. The redraw is only queued, so the grade load below starts before it.
    _scheduleRedraw();
    _loadCalificaciones();
    QTimer::singleShot(0, this, &TrimestrePage::_loadAsistenciaStats);
}

// Runs after the evidences are loaded, because their ids select the grades. Without evidences
// there is nothing to ask for and the holder is not called.
void TrimestrePage::_loadCalificaciones() {
    QStringList ids;
    for (const Evidencia& evidencia : _evidencias())
        ids.append(evidencia.id());
    if (ids.isEmpty())
        return;
    runReported(scope(), QStringLiteral("No se pudieron cargar las calificaciones"),
                [&] { scope().get<CalificacionProvider>().loadCalificaciones(ids); });
}

void TrimestrePage::_loadAsistenciaStats() {
    _asistenciaLoading = true;
    // The calendar lookup and the attendance query are both inside the try, so a failure in either
    // ends with no percentage. The lines after the catch run in both cases, so the loading flag is
    // cleared and the cards are drawn again.
    try {
        const std::pair<QDate, QDate> range =
            scope().get<CalendarioProvider>().activeCalendario().getTrimesterRange(_trimestre);
        _porcentajeAsistencia = porcentajeAsistencia(scope().get<AsistenciaProvider>().getAsistenciasPorRango(
            _grupoId, range.first.startOfDay(), range.second.startOfDay()));
    } catch (const std::exception& error) {
        // No figure rather than a wrong one; the cards then read "Sin datos".
        qWarning() << "Trimester attendance not read:" << error.what();
        _porcentajeAsistencia.reset();
    }
    _asistenciaLoading = false;
    _scheduleRedraw();
}

// The holder is shared, so traits of other groups and those marked as deleted are left out. The
// count on the summary card and both computed tabs use this same filter.
QList<RasgoEvaluacion> TrimestrePage::_rasgos() const {
    QList<RasgoEvaluacion> rasgos;
    for (const RasgoEvaluacion& rasgo : scope().get<RasgoEvaluacionProvider>().rasgos()) {
        if (rasgo.grupoId() == _grupoId && !rasgo.isDeleted())
            rasgos.append(rasgo);
    }
    return rasgos;
}

QList<Evidencia> TrimestrePage::_evidencias() const {
    QList<Evidencia> evidencias;
    for (const Evidencia& evidencia : scope().get<EvidenciaProvider>().evidencias()) {
        // Evidences must match the trimester as well as the group, as the holder may have been
        // filled for another one.
        if (evidencia.grupoId() == _grupoId && evidencia.trimestre() == _trimestre && !evidencia.isDeleted())
            evidencias.append(evidencia);
    }
    return evidencias;
}

// This holder is tied to one group at a time, so the whole list is either taken or replaced by an
// empty one.
QList<Alumno> TrimestrePage::_alumnos() const {
    const AlumnoProvider& holder = scope().get<AlumnoProvider>();
    return holder.grupoId() == _grupoId ? holder.alumnos() : QList<Alumno>();
}

bool TrimestrePage::_holdersLoading() const {
    return scope().get<RasgoEvaluacionProvider>().isLoading() ||
           scope().get<EvidenciaProvider>().isLoading() || scope().get<AlumnoProvider>().isLoading() ||
           scope().get<CalificacionProvider>().isLoading();
}

// ---- drawing -----------------------------------------------------------------------------------

void TrimestrePage::_scheduleRedraw() {
    // Several signals in one event-loop turn give a single redraw: the first sets the flag and
    // starts the timer, the others return here.
    if (_redrawPending)
        return;
    _redrawPending = true;
    QTimer::singleShot(0, this, &TrimestrePage::_redraw);
}

void TrimestrePage::_redraw() {
    // Cleared before drawing, so a change that arrives during the redraw can queue another.
    _redrawPending = false;
    // Any holder that is loading brings back the busy page. Content already built stays in the
    // stack, so the tabs keep their state and reappear on a later redraw.
    if (!_loaded || _holdersLoading()) {
        _stack->setCurrentIndex(0);
        return;
    }
    // _scroll is set by _buildContent and marks that the content exists, so it is built only once.
    // The cards and tabs updated below do not exist before that.
    if (!_scroll)
        _stack->addWidget(_buildContent());
    _stack->setCurrentIndex(1);
    _summaryCards->setValues(int(_alumnos().size()),
                             attendanceCardTexts(_asistenciaLoading, _porcentajeAsistencia, _trimestre),
                             int(_rasgos().size()));
    // The editing tabs are left alone here, so what is open in them is not disturbed; the traits
    // tab listens to its holder itself.
    _rebuildComputedTab();
}

QWidget* TrimestrePage::_buildContent() {
    const ScrollColumn page =
        makeScrollColumn(QStringLiteral("trimestreScroll"), kMaxContentWidth, QMargins(24, 24, 24, 32));
    _scroll = page.scroll;
    QVBoxLayout* layout = page.layout;
    layout->addWidget(_buildSummaryCards());
    layout->addSpacing(28);
    layout->addWidget(_buildBottomTabs());
    layout->addStretch(1);
    return _scroll;
}

QWidget* TrimestrePage::_buildSummaryCards() {
    _summaryCards = new TrimestreSummaryCards;
    connect(_summaryCards, &TrimestreSummaryCards::reporteClicked, this, &TrimestrePage::_openExportRegistro);
    return _summaryCards;
}

QWidget* TrimestrePage::_buildBottomTabs() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("trimestreTabs"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    _tabBar = new TrimestreTabBar({QStringLiteral("Registro de Evidencias / Actividades"),
                                   QStringLiteral("Rasgos a Evaluar"), QStringLiteral("Calificaciones"),
                                   QStringLiteral("Estadísticas")},
                                  scope().theme().primary, panel);
    connect(_tabBar, &TrimestreTabBar::tabClicked, this, &TrimestrePage::_selectTab);
    layout->addWidget(_tabBar);
    _panelLayout = new QVBoxLayout;
    _panelLayout->setContentsMargins(0, 0, 0, 0);
    _panelLayout->setSpacing(0);
    layout->addLayout(_panelLayout);
    // Must come last: _selectTab uses both _tabBar and _panelLayout, and it builds the widget of
    // the tab selected at the start.
    _selectTab(_selectedTab);
    return panel;
}

// An editing tab is built the first time it is chosen and only shown or hidden later. Choosing tab
// 1 builds the traits tab if needed and hides tab 0; choosing tab 2 matches neither, so both are
// hidden and the averages table is built below.
void TrimestrePage::_selectTab(int tab) {
    _selectedTab = tab;
    _tabBar->setCurrent(tab);
    if (tab < kAveragesTab && !_editingTabs.at(size_t(tab))) {
        QWidget* editing = _buildEditingTab(tab);
        editing->setProperty("trimestreTab", tab);
        _panelLayout->addWidget(editing);
        _editingTabs.at(size_t(tab)) = editing;
    }
    for (size_t i = 0; i < _editingTabs.size(); ++i) {
        if (_editingTabs.at(i))
            _editingTabs.at(i)->setVisible(int(i) == tab);
    }
    _rebuildComputedTab();
}

void TrimestrePage::_rebuildComputedTab() {
    if (_computedTab) {
        _panelLayout->removeWidget(_computedTab);
        // Hidden at once, because deleteLater waits for the event loop and the layout no longer
        // places the old widget; it would otherwise stay visible with the new one.
        _computedTab->hide();
        _computedTab->deleteLater();
        _computedTab = nullptr;
    }
    // For the editing tabs neither branch applies and _computedTab stays null, so no averages or
    // statistics are worked out while they are not on view.
    if (_selectedTab == kAveragesTab)
        _computedTab = _buildAveragesTable();
    else if (_selectedTab == kStatsTab)
        _computedTab = _buildStatsTab();
    if (_computedTab) {
        _computedTab->setProperty("trimestreTab", _selectedTab);
        _panelLayout->addWidget(_computedTab);
    }
}

QWidget* TrimestrePage::_buildEditingTab(int tab) {
    // _selectTab calls this for 0 and 1 only, so what is not the traits tab is the evidences tab.
    if (tab == kRasgosTab)
        return new RasgosTrimestreTab(scope(), _grupoId);
    auto* evidencias = new EvidenciasTab(scope(), _grupoId, _trimestre);
    // The evidences tab cannot switch tabs itself; it asks, and the page goes to the traits tab as
    // if its label had been clicked.
    connect(evidencias, &EvidenciasTab::configurarRasgosRequested, this, [this] { _selectTab(kRasgosTab); });
    connect(evidencias, &EvidenciasTab::fichaRequested, this, [this](const QString& alumnoId) {
        StudentRecordPage::open(scope(), _grupoId, _grupoNombre, alumnoId);
    });
    return evidencias;
}

QWidget* TrimestrePage::_buildAveragesTable() {
    QFrame* card = makeCard();
    card->setObjectName(QStringLiteral("averagesCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 8, 16, 8);
    const QList<Alumno> alumnos = _alumnos();
    // The click handler keeps its own copy of the students the rows were built from, so a later
    // change in the holder cannot shift which student a row means. Row numbers start at 1: number
    // 3 opens alumnos.at(2), while 0 or a number above the list's size is ignored.
    layout->addWidget(buildAveragesTable(filasPromedios(alumnos, _rasgos(), _evidencias(),
                                                        scope().get<CalificacionProvider>().calificaciones()),
                                         [this, alumnos](int numero) {
                                             if (numero >= 1 && numero <= alumnos.size())
                                                 StudentRecordPage::open(scope(), _grupoId, _grupoNombre,
                                                                         alumnos.at(numero - 1).id());
                                         }));
    return card;
}

// The attendance percentage may still be empty when this is built. The redraw after the attendance
// read builds the tab again with the value.
QWidget* TrimestrePage::_buildStatsTab() {
    return new TrimestreStatsTab(estadisticasTrimestre(_alumnos(), _rasgos(), _evidencias(),
                                                       scope().get<CalificacionProvider>().calificaciones()),
                                 _porcentajeAsistencia, scope().theme().primary);
}

void TrimestrePage::_openExportRegistro() {
    ExportRegistroModal::openSheet(scope(), _grupoId, _grupoNombre, _trimestre, this);
}

} // namespace tavoru

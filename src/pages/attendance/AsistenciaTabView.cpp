#include "AsistenciaTabView.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AppThemeData.h"
#include "AsistenciaProvider.h"
#include "AttendanceStateStyle.h"
#include "BusyIndicator.h"
#include "CalendarioProvider.h"
#include "DayKindStyle.h"
#include "DialogService.h"
#include "Icons.h"
#include "RecordForm.h"
#include "SnackBar.h"
#include "Uuid.h"
#include "Widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kSliderSteps = 1000;

QToolButton* makeMonthButton(const QString& icon, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(materialIcon(icon, QColor(0x424242), 24));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

AsistenciaTabView::AsistenciaTabView(AppScope& scope, const QString& grupoId, QDate today, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_grupoId(grupoId)
    , m_today(today)
    , _currentMonth(monthAway(today, 0))
    , m_stack(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("asistenciaTabView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    auto* vacio = makeStyledLabel(QStringLiteral("No hay alumnos para pasar lista"), 16, false,
                                  QColor(0x9E9E9E), m_stack);
    vacio->setObjectName(QStringLiteral("sinAlumnosLabel"));
    vacio->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(vacio);

    auto* content = new QWidget(m_stack);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildToolbar());
    column->addWidget(makeDivider(content));
    m_gridStack = new QStackedWidget(content);
    m_gridStack->addWidget(_buildGrid());
    m_gridStack->addWidget(makeCenteredBusy(m_gridStack));
    column->addWidget(m_gridStack, 1);
    column->addWidget(_buildBottomLegend());
    m_stack->addWidget(content);

    AlumnoProvider& alumnos = m_scope.get<AlumnoProvider>();
    connect(&alumnos, &AlumnoProvider::changed, this, [this] { _refreshAlumnos(); });
    connect(&m_scope.get<AsistenciaProvider>(), &AsistenciaProvider::changed, this,
            [this] { _refreshAsistencias(); });
    connect(&m_scope.get<CalendarioProvider>(), &CalendarioProvider::changed, this,
            [this] { _refreshDias(); });

    _refreshDias();
    // The holder is shared with the dashboard and the school screens: it may hold another group.
    if (alumnos.grupoId() != m_grupoId)
        runReported(m_scope, QStringLiteral("No se pudieron cargar los alumnos"),
                    [&] { alumnos.loadAlumnos(m_grupoId); });
    _refreshAlumnos();
    _loadData();
}

QWidget* AsistenciaTabView::_buildToolbar() {
    m_toolbar = new QFrame(this);
    m_toolbar->setObjectName(QStringLiteral("asistenciaToolbar"));
    m_toolbar->setStyleSheet(QStringLiteral("QFrame#asistenciaToolbar { background: #FAFAFA; }"));
    m_toolbarLayout = new QGridLayout(m_toolbar);
    m_toolbarLayout->setContentsMargins(16, 8, 16, 8);
    m_toolbarLayout->setHorizontalSpacing(16);
    m_toolbarLayout->setVerticalSpacing(6);

    const QColor primary = m_scope.theme().primary;
    m_toolbarLeft = new QWidget(m_toolbar);
    auto* left = new QHBoxLayout(m_toolbarLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    QToolButton* previous = makeMonthButton(QStringLiteral("chevron_left"), QStringLiteral("Mes anterior"),
                                            QStringLiteral("mesAnteriorButton"), m_toolbarLeft);
    connect(previous, &QToolButton::clicked, this, [this] { _cambiarMes(-1); });
    m_mesLabel = makeStyledLabel(QString(), 16, true, QColor(0x212121), m_toolbarLeft);
    m_mesLabel->setObjectName(QStringLiteral("mesLabel"));
    m_mesLabel->setAlignment(Qt::AlignCenter);
    // Wide enough for the longest month name, so the arrows do not move between months.
    m_mesLabel->setMinimumWidth(
        m_mesLabel->fontMetrics().horizontalAdvance(QStringLiteral("Septiembre 0000")) + 8);
    QToolButton* nextButton =
        makeMonthButton(QStringLiteral("chevron_right"), QStringLiteral("Mes siguiente"),
                        QStringLiteral("mesSiguienteButton"), m_toolbarLeft);
    connect(nextButton, &QToolButton::clicked, this, [this] { _cambiarMes(1); });
    QPushButton* hoy =
        makeButton(QStringLiteral("Ir a Hoy"), StyleRole::Outlined, QStringLiteral("today"), m_toolbarLeft);
    hoy->setObjectName(QStringLiteral("irHoyButton"));
    hoy->setStyleSheet(QStringLiteral("padding: 6px 12px;"));
    connect(hoy, &QPushButton::clicked, this, [this] { _irAHoy(); });
    left->addWidget(previous);
    left->addWidget(m_mesLabel);
    left->addWidget(nextButton);
    left->addSpacing(8);
    left->addWidget(hoy);
    left->addSpacing(12);
    left->addWidget(makeIconLabel(QStringLiteral("swap_horiz"), QColor(0x757575), 18, m_toolbarLeft));
    left->addWidget(
        makeStyledLabel(QStringLiteral("Deslizar días:"), 12, true, QColor(0x757575), m_toolbarLeft));
    m_slider = new QSlider(Qt::Horizontal, m_toolbarLeft);
    m_slider->setObjectName(QStringLiteral("diasSlider"));
    m_slider->setRange(0, kSliderSteps);
    m_slider->setFixedWidth(140);
    m_slider->setStyleSheet(
        QStringLiteral(
            "QSlider#diasSlider::groove:horizontal { height: 4px; background: #E0E0E0; border-radius: 2px; }"
            "QSlider#diasSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
            "QSlider#diasSlider::handle:horizontal { background: %1; width: 14px; margin: -5px 0;"
            " border-radius: 7px; }")
            .arg(primary.name()));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { _onSliderMoved(value); });
    left->addWidget(m_slider);

    m_toolbarRight = new QWidget(m_toolbar);
    auto* right = new QHBoxLayout(m_toolbarRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(8);
    // The states in their cycling order: the nth is one click more than the one before it.
    for (int i = 0; i < int(kEstadosAsistencia.size()); ++i) {
        const AttendanceStateStyle style = attendanceStateStyle(kEstadosAsistencia[i]);
        auto* item = new QLabel(style.letter, m_toolbarRight);
        item->setObjectName(QStringLiteral("leyendaEstado") + style.letter);
        item->setFixedSize(20, 20);
        item->setAlignment(Qt::AlignCenter);
        item->setToolTip(QStringLiteral("%1 (Click x%2, tecla %3)")
                             .arg(style.label, QString::number(i + 1), style.letter));
        item->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border: 1px solid %1; border-radius: 4px;"
                           " font-size: 11px; font-weight: bold;")
                .arg(style.gridColor.name(), withAlpha(style.gridColor, 0.15).name(QColor::HexArgb)));
        right->addWidget(item);
    }
    right->addSpacing(8);
    m_saveButton = makeButton(QStringLiteral("Guardar Asistencias"), StyleRole::Primary,
                              QStringLiteral("save"), m_toolbarRight);
    m_saveButton->setObjectName(QStringLiteral("guardarAsistenciasButton"));
    m_saveButton->setToolTip(QStringLiteral("Guardar Asistencias (Ctrl+S)"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _guardarCambios(); });
    right->addWidget(m_saveButton);

    m_toolbar->installEventFilter(this);
    _layoutToolbar();
    _updateSaveButton();
    return m_toolbar;
}

void AsistenciaTabView::_layoutToolbar() {
    // Side by side at the two ends when both fit; otherwise the legend and the save button go to a
    // second line, still at the right.
    const QMargins margins = m_toolbarLayout->contentsMargins();
    const int needed = m_toolbarLeft->sizeHint().width() + m_toolbarRight->sizeHint().width() +
                       m_toolbarLayout->horizontalSpacing() + margins.left() + margins.right();
    const bool oneLine = needed <= m_toolbar->width();
    const int row = oneLine ? 0 : 1;
    const int column = oneLine ? 1 : 0;
    if (m_toolbarLayout->indexOf(m_toolbarRight) >= 0) {
        int currentRow = 0, currentColumn = 0, rowSpan = 0, columnSpan = 0;
        m_toolbarLayout->getItemPosition(m_toolbarLayout->indexOf(m_toolbarRight), &currentRow,
                                         &currentColumn, &rowSpan, &columnSpan);
        if (currentRow == row && currentColumn == column)
            return;
        m_toolbarLayout->removeWidget(m_toolbarRight);
    } else {
        m_toolbarLayout->addWidget(m_toolbarLeft, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_toolbarLayout->addWidget(m_toolbarRight, row, column, Qt::AlignRight | Qt::AlignVCenter);
}

QWidget* AsistenciaTabView::_buildGrid() {
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_verticalScroll = new QScrollArea(area);
    m_verticalScroll->setObjectName(QStringLiteral("asistenciaScroll"));
    m_verticalScroll->setFrameShape(QFrame::NoFrame);
    m_verticalScroll->setWidgetResizable(true);
    m_verticalScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(m_verticalScroll);
    rows->setObjectName(QStringLiteral("asistenciaRows"));
    rows->setStyleSheet(QStringLiteral("QWidget#asistenciaRows { background: #FFFFFF; }"));
    auto* side = new QHBoxLayout(rows);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    m_nombres = new AsistenciaNombresColumn(rows);
    m_dias = new AsistenciaDiasGrid(_pendingChanges, m_scope.theme().primary, rows);
    connect(m_nombres, &AsistenciaNombresColumn::nombreClicked, this, [this](int row) {
        if (row < m_dias->rowCount())
            Q_EMIT fichaRequested(m_dias->alumnoId(row));
    });
    side->addWidget(m_nombres, 0, Qt::AlignTop);
    side->addWidget(m_dias, 1, Qt::AlignTop);
    m_verticalScroll->setWidget(rows);
    layout->addWidget(m_verticalScroll, 1);

    // The days' scroll bar stays in sight under the rows, however long the list is.
    auto* barRow = new QWidget(area);
    barRow->setObjectName(QStringLiteral("diasScrollRow"));
    barRow->setStyleSheet(QStringLiteral("QWidget#diasScrollRow { background: #FFFFFF; }"));
    auto* barLayout = new QHBoxLayout(barRow);
    barLayout->setContentsMargins(AsistenciaNombresColumn::kWidth, 4, 4, 4);
    _scrollController = new QScrollBar(Qt::Horizontal, barRow);
    _scrollController->setObjectName(QStringLiteral("diasScrollBar"));
    _scrollController->setFixedHeight(8);
    _scrollController->setSingleStep(kGridDayWidth);
    _scrollController->setStyleSheet(QStringLiteral(
        "QScrollBar#diasScrollBar:horizontal { height: 8px; background: #EEEEEE; border: none; "
        "border-radius: 4px;"
        " margin: 0; }"
        "QScrollBar#diasScrollBar::handle:horizontal { background: #9E9E9E; border-radius: 4px; min-width: "
        "32px; }"
        "QScrollBar#diasScrollBar::add-line:horizontal, QScrollBar#diasScrollBar::sub-line:horizontal"
        " { width: 0; border: none; background: none; }"
        "QScrollBar#diasScrollBar::add-page:horizontal, QScrollBar#diasScrollBar::sub-page:horizontal"
        " { background: none; }"));
    barLayout->addWidget(_scrollController);
    layout->addWidget(barRow);

    connect(_scrollController, &QScrollBar::valueChanged, this,
            [this](int offset) { _onScrollChanged(offset); });
    connect(m_dias, &AsistenciaDiasGrid::cellClicked, this, [this](GridCell cell) { _rotarEstado(cell); });
    connect(m_dias, &AsistenciaDiasGrid::cellCycled, this, [this](GridCell cell) { _rotarEstado(cell); });
    connect(m_dias, &AsistenciaDiasGrid::cellTyped, this,
            [this](GridCell cell, EstadoAsistencia estado) { _setEstado(cell, estado); });
    connect(m_dias, &AsistenciaDiasGrid::focusCellMoved, this, [this](GridCell cell) { _showCell(cell); });
    connect(m_dias, &AsistenciaDiasGrid::horizontalWheel, this,
            [this](int pixels) { _scrollController->setValue(_scrollController->value() + pixels); });
    m_dias->installEventFilter(this);
    return area;
}

QWidget* AsistenciaTabView::_buildBottomLegend() {
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("leyendaDias"));
    band->setStyleSheet(QStringLiteral(
        "QFrame#leyendaDias { background: #FFFFFF; border: none; border-top: 1px solid #E0E0E0; }"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(32);
    row->addStretch();
    const std::pair<TipoDiaEscolar, QString> items[] = {
        {TipoDiaEscolar::vacaciones, QStringLiteral("Vacaciones")},
        {TipoDiaEscolar::consejoTecnico, QStringLiteral("Consejo Técnico (CTE)")},
        {TipoDiaEscolar::festivo, QStringLiteral("Laboral Suspendido (Festivo)")},
        {TipoDiaEscolar::finDeSemana, QStringLiteral("Fin de Semana / Sin Clase")},
    };
    for (const auto& [tipo, text] : items) {
        const DayKindStyle style = dayKindStyle(tipo);
        auto* item = new QWidget(band);
        item->setToolTip(text);
        auto* itemRow = new QHBoxLayout(item);
        itemRow->setContentsMargins(0, 0, 0, 0);
        itemRow->setSpacing(6);
        auto* square = new QLabel(item);
        square->setFixedSize(20, 20);
        square->setAlignment(Qt::AlignCenter);
        square->setPixmap(materialPixmap(style.icon, style.accent, 14));
        square->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 4px;").arg(style.background.name()));
        itemRow->addWidget(square);
        itemRow->addWidget(makeStyledLabel(text, 12, false, QColor(0x616161), item));
        row->addWidget(item);
    }
    row->addStretch();
    return band;
}

bool AsistenciaTabView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == m_toolbar)
            _layoutToolbar();
        else if (watched == m_dias) {
            _updateScrollRange();
            if (m_scrollToHoyWhenLaidOut)
                _scrollToHoy();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AsistenciaTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keyboard works on the grid from the moment it is first shown.
    if (!m_shownOnce) {
        m_shownOnce = true;
        QTimer::singleShot(0, m_dias, [grid = m_dias] { grid->setFocus(Qt::OtherFocusReason); });
    }
}

void AsistenciaTabView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Save)) {
        _guardarCambios();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AsistenciaTabView::_refreshAlumnos() {
    const AlumnoProvider& holder = m_scope.get<AlumnoProvider>();
    // Another group's list (the holder is shared) is never shown here.
    if (holder.grupoId() == m_grupoId && !holder.isLoading())
        m_alumnos = holder.alumnos();
    QStringList ids, nombres;
    for (const Alumno& alumno : m_alumnos) {
        ids << alumno.id();
        nombres << alumno.nombreCompleto();
    }
    m_nombres->setNombres(nombres);
    m_dias->setAlumnos(ids);
    m_stack->setCurrentIndex(m_alumnos.isEmpty() ? 0 : 1);
}

void AsistenciaTabView::_refreshAsistencias() {
    const AsistenciaProvider& holder = m_scope.get<AsistenciaProvider>();
    m_gridStack->setCurrentIndex(holder.isLoading() ? 1 : 0);
    if (holder.isLoading())
        return;
    // Only this group's marks of the shown month: the holder may hold another month or group.
    MapaAsistencias mapa;
    for (const Asistencia& mark : holder.asistencias()) {
        if (mark.grupoId() == m_grupoId && sameMonth(mark.fecha(), _currentMonth))
            mapa[mark.alumnoId()].insert(mark.fecha().day(), mark);
    }
    m_dias->setStored(std::move(mapa));
}

void AsistenciaTabView::_refreshDias() {
    const CalendarioSEP util = m_scope.get<CalendarioProvider>().util();
    QList<GridDay> days;
    const int count = daysInMonth(_currentMonth);
    days.reserve(count);
    for (int day = 1; day <= count; ++day) {
        const QDate fecha(_currentMonth.year(), _currentMonth.month(), day);
        days.append({util.getTipoDia(fecha), util.obtenerTooltipInhabil(fecha)});
    }
    m_dias->setMonth(_currentMonth, m_today, std::move(days));
    m_mesLabel->setText(monthLabel(_currentMonth));
    _updateScrollRange();
}

void AsistenciaTabView::_updateScrollRange() {
    // Each row ends with blank space, so the last days can be scrolled to the left edge; the last
    // column stays in sight at the far end rather than leaving an empty area.
    const int maximum = std::max(0, (m_dias->dayCount() - 1) * kGridDayWidth);
    _scrollController->setRange(0, maximum);
    _scrollController->setPageStep(std::max(kGridDayWidth, m_dias->width()));
}

void AsistenciaTabView::_updateSaveButton() {
    m_saveButton->setEnabled(!_pendingChanges.isEmpty() && !_isSaving);
    m_saveButton->setText(_isSaving ? QStringLiteral("Guardando...") : QStringLiteral("Guardar Asistencias"));
}

void AsistenciaTabView::_loadData() {
    runReported(m_scope, QStringLiteral("No se pudieron cargar las asistencias"), [this] {
        m_scope.get<AsistenciaProvider>().loadAsistencias(m_grupoId, _currentMonth.year(),
                                                          _currentMonth.month());
    });
    _pendingChanges.clear();
    _refreshAsistencias();
    _updateSaveButton();
    m_dias->update();
    QTimer::singleShot(0, this, [this] { _scrollToHoy(); });
}

bool AsistenciaTabView::settlePendingChanges() {
    if (_pendingChanges.isEmpty())
        return true;
    switch (m_scope.dialogs().askUnsavedChanges(this)) {
    case UnsavedChoice::Guardar:
        return _guardarCambios();
    case UnsavedChoice::Descartar:
        _pendingChanges.clear();
        m_dias->update();
        _updateSaveButton();
        return true;
    case UnsavedChoice::Cancelar:
        break;
    }
    return false;
}

void AsistenciaTabView::_cambiarMes(int delta) {
    if (!settlePendingChanges())
        return;
    _currentMonth = monthAway(_currentMonth, delta);
    _pendingChanges.clear();
    _sliderValue = 0.0;
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(0);
    }
    _refreshDias();
    _scrollController->setValue(0);
    _loadData();
}

void AsistenciaTabView::_irAHoy() {
    if (sameMonth(_currentMonth, m_today)) {
        _scrollToHoy();
        return;
    }
    if (!settlePendingChanges())
        return;
    _currentMonth = monthAway(m_today, 0);
    _pendingChanges.clear();
    _refreshDias();
    _loadData();
}

void AsistenciaTabView::_scrollToHoy() {
    if (!m_dias->isVisible()) {
        // Not laid out yet: the range is only right once the grid has its width.
        m_scrollToHoyWhenLaidOut = true;
        return;
    }
    m_scrollToHoyWhenLaidOut = false;
    _updateScrollRange();
    if (const std::optional<int> offset =
            todayScrollOffset(_currentMonth, m_today, _scrollController->maximum()))
        _scrollController->setValue(*offset);
}

void AsistenciaTabView::_onScrollChanged(int offset) {
    m_dias->setOffset(offset);
    if (const std::optional<double> follow =
            sliderFollowing(offset, _scrollController->maximum(), _sliderValue)) {
        _sliderValue = *follow;
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(static_cast<int>(std::lround(_sliderValue * kSliderSteps)));
    }
}

void AsistenciaTabView::_onSliderMoved(int value) {
    const int maximum = _scrollController->maximum();
    if (maximum <= 0)
        return;
    _sliderValue = static_cast<double>(value) / kSliderSteps;
    _scrollController->setValue(offsetForSlider(_sliderValue, maximum));
}

void AsistenciaTabView::_rotarEstado(const GridCell& cell) {
    if (!m_dias->isSchoolDay(cell.day))
        return;
    const EstadoAsistencia estado = next(m_dias->shownState(cell.row, cell.day));
    _setEstado(cell, estado);
}

void AsistenciaTabView::_setEstado(const GridCell& cell, EstadoAsistencia estado) {
    if (!m_dias->isSchoolDay(cell.day))
        return;
    setPending(_pendingChanges, m_dias->alumnoId(cell.row),
               QDate(_currentMonth.year(), _currentMonth.month(), cell.day), estado);
    m_dias->updateCell(cell);
    _updateSaveButton();
}

void AsistenciaTabView::_showCell(const GridCell& cell) {
    const int left = (cell.day - 1) * kGridDayWidth;
    const int offset = _scrollController->value();
    if (left < offset)
        _scrollController->setValue(left);
    else if (left + kGridDayWidth > offset + m_dias->width())
        _scrollController->setValue(left + kGridDayWidth - m_dias->width());
    const int top = AsistenciaDiasGrid::kHeaderHeight + cell.row * kGridRowHeight;
    m_verticalScroll->ensureVisible(AsistenciaNombresColumn::kWidth, top + kGridRowHeight / 2, 0,
                                    kGridRowHeight / 2 + 4);
}

bool AsistenciaTabView::_guardarCambios() {
    if (_pendingChanges.isEmpty() || _isSaving)
        return _pendingChanges.isEmpty();
    _isSaving = true;
    _updateSaveButton();
    const QDate first = monthAway(_currentMonth, 0);
    const QDate last = first.addDays(daysInMonth(first) - 1);
    AsistenciaProvider& holder = m_scope.get<AsistenciaProvider>();
    // The stored marks of the month are read afresh: the held ones may belong to another month
    // by now, and reusing their ids is what keeps one mark per student and day.
    const bool saved = runReported(m_scope, QStringLiteral("No se pudieron guardar las asistencias."), [&] {
        MapaAsistencias stored;
        for (const Asistencia& mark :
             holder.getAsistenciasPorRango(m_grupoId, first.startOfDay(), last.startOfDay()))
            stored[mark.alumnoId()].insert(mark.fecha().day(), mark);
        const QList<Asistencia> marks =
            marksToSave(m_grupoId, pendingChanges(_pendingChanges, first), stored, newUuid);
        holder.saveAsistenciasChanges(marks, m_grupoId, first.year(), first.month());
    });
    _isSaving = false;
    if (saved) {
        _pendingChanges.clear();
        m_scope.snackBar().showMessage(QStringLiteral("Pase de lista del mes guardado correctamente"),
                                       SnackKind::Success);
    }
    m_dias->update();
    _updateSaveButton();
    return saved;
}

} // namespace tavoru

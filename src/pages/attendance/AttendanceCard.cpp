/*
 * Draws a card for one group with a header to change week, a summary of the selected day and a
 * strip of day tiles, and offers the actions that fit that day. The header and the bottom button
 * are built once, while the part between them is thrown away and rebuilt from the providers on
 * each redraw. Clicks and provider signals don't touch the widgets themselves: they change the
 * selected date, the week base or the stored data, then reach _scheduleRedraw, which runs _redraw
 * from the event loop. The selected day and the displayed week are separate state, so the summary
 * can describe a day that the strip isn't showing.
 */
#include "AttendanceCard.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AppThemeData.h"
#include "AsistenciaProvider.h"
#include "AttendanceWeek.h"
#include "BusyIndicator.h"
#include "CalendarioProvider.h"
#include "DayKindStyle.h"
#include "Icons.h"
#include "ModalSheet.h"
#include "QuickAttendanceDialog.h"
#include "SnackBar.h"
#include "SpanishDates.h"
#include "SuspendClassDialog.h"
#include "Widgets.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kTileWidth = 100;
// Tiles give up some width before the strip has to scroll, so all five days fit a 1100-px window.
constexpr int kMinTileWidth = 76;
// Shared by the tiles, the strip and the scroll area, so a change here keeps the three in step.
constexpr int kStripHeight = 210;
constexpr int kTileGap = 10;

// Fills the rule's %1 with the colour as #RRGGBB. QString::arg replaces each occurrence of the
// marker, so a rule may use %1 for both text and border. Any alpha in the colour is lost.
QString css(const QString& rule, const QColor& color) {
    return rule.arg(color.name());
}

QLabel* tileText(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: %2; color: %3; background: transparent;")
            .arg(pixelSize)
            .arg(weight)
            .arg(color.name()));
    // The label lies over a clickable DayTile and would otherwise take the mouse press, leaving
    // only the bare parts of the tile to react.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One day of the strip: a rounded tile painted with the day's colours, holding its texts.
class DayTile : public QAbstractButton {
public:
    DayTile(const QColor& background, const QColor& border, double borderWidth, QWidget* parent)
        : QAbstractButton(parent)
        , m_background(background)
        , m_border(border)
        , m_borderWidth(borderWidth) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kStripHeight);
        setMinimumWidth(kMinTileWidth);
        setMaximumWidth(kTileWidth);
        // Together with the minimum and maximum above, this lets the layout stretch a tile between
        // 76 and 100 px wide while its height stays fixed.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    // QAbstractButton draws nothing by itself, so the whole look of the tile comes from here. The
    // texts are child labels painted on top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on the outline, so half of it would fall outside the widget and be
        // clipped. Moving the rectangle in by half the width keeps the full border visible: 1.25
        // px for the 2.5 px border of a selected day.
        const double inset = m_borderWidth / 2;
        painter.setPen(QPen(m_border, m_borderWidth));
        painter.setBrush(m_background);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 16, 16);
    }

private:
    QColor m_background;
    QColor m_border;
    double m_borderWidth;
};

} // namespace

// Builds the fixed parts, subscribes to the three providers and draws the first body. The grupo
// parameter is moved from in the initializer list, so everything after that has to read m_grupo.
AttendanceCard::AttendanceCard(AppScope& scope, Grupo grupo, QDateTime& selectedDate,
                               QDateTime& currentWeekBase, QDate today, QWidget* dialogParent,
                               QWidget* parent)
    : QFrame(parent)
    , m_scope(scope)
    , m_grupo(std::move(grupo))
    , _selectedDate(selectedDate)
    , _currentWeekBase(currentWeekBase)
    , m_today(today)
    , m_dialogParent(dialogParent) {
    setObjectName(QStringLiteral("attendanceCard"));
    // The selector names the card's own object. A plain QFrame rule would also reach the frames
    // and labels inside, since QLabel derives from QFrame, and give each of them a border.
    setStyleSheet(QStringLiteral(
        "QFrame#attendanceCard { background: #FFFFFF; border: 1px solid #E0E0E0; border-radius: 16px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    header->addWidget(makeStyledLabel(QStringLiteral("Vista General"), 18, true, QColor(0x212121), this));
    header->addStretch();
    const auto weekButton = [this](const QString& objectName, const QString& icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(objectName);
        setRole(button, StyleRole::Icon);
        button->setIcon(materialIcon(icon, QColor(0x616161), 24));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(tip);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    QToolButton* previous = weekButton(QStringLiteral("previousWeekButton"), QStringLiteral("chevron_left"),
                                       QStringLiteral("Semana anterior"));
    QToolButton* next = weekButton(QStringLiteral("nextWeekButton"), QStringLiteral("chevron_right"),
                                   QStringLiteral("Semana siguiente"));
    // Created without text, because _redraw sets it from the week base each time.
    m_weekLabel = new QLabel(this);
    m_weekLabel->setObjectName(QStringLiteral("weekLabel"));
    m_weekLabel->setStyleSheet(QStringLiteral("background: #EEEEEE; color: #616161; font-size: 12px; "
                                              "font-weight: 600; border-radius: 8px; padding: 4px 10px;"));
    header->addWidget(previous);
    header->addWidget(m_weekLabel);
    header->addWidget(next);
    // Steps of seven days land on the same weekday, so each click moves the strip by exactly one
    // week.
    connect(previous, &QToolButton::clicked, this, [this] { _moveWeek(-7); });
    connect(next, &QToolButton::clicked, this, [this] { _moveWeek(7); });
    layout->addLayout(header);
    layout->addSpacing(24);

    // Holds only the replaceable body. Its place between header and button is fixed here, so
    // _redraw can swap the widget without disturbing the rest of the card.
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_bodyLayout);
    layout->addSpacing(20);

    const QColor primary = m_scope.theme().primary;
    auto* completo = new QPushButton(QStringLiteral("Ver Pase de Lista Completo"), this);
    completo->setObjectName(QStringLiteral("verPaseDeListaButton"));
    completo->setCursor(Qt::PointingHandCursor);
    completo->setIcon(materialIcon(QStringLiteral("co_present"), primary, 20));
    completo->setIconSize(QSize(20, 20));
    completo->setStyleSheet(
        css(QStringLiteral("QPushButton { background: #FFFFFF; color: %1; border: 1px solid "
                           "%1; border-radius: 10px; padding: 12px; font-weight: 600; }"
                           "QPushButton:hover { background: #F8F9FA; }"),
            primary));
    connect(completo, &QPushButton::clicked, this,
            [this] { Q_EMIT verPaseDeListaCompleto(m_grupo.id(), m_grupo.nombreGenerado()); });
    layout->addWidget(completo);

    // The body combines data of three providers, and a change in any one of them can alter the
    // counts, the tiles or the available buttons. With the card as receiver, Qt drops these
    // connections when the card is destroyed.
    connect(&m_scope.get<AlumnoProvider>(), &AlumnoProvider::changed, this, &AttendanceCard::_scheduleRedraw);
    connect(&m_scope.get<AsistenciaProvider>(), &AsistenciaProvider::changed, this,
            &AttendanceCard::_scheduleRedraw);
    connect(&m_scope.get<CalendarioProvider>(), &CalendarioProvider::changed, this,
            &AttendanceCard::_scheduleRedraw);
    // Drawn directly rather than scheduled, so the card already has its content when the
    // constructor returns. No body widget exists yet whose signal could be running.
    _redraw();
}

// Besides merging requests, the delay protects the sender: a tile that was clicked belongs to the
// body that _redraw deletes, and must not be destroyed while its own clicked signal is still being
// delivered.
void AttendanceCard::_scheduleRedraw() {
    // Holders notify several times per change, and a click may be what caused it: draw once, later.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    // With the card as context object, the call is dropped if the card dies first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before drawing, so a change reported during _redraw queues another pass instead
        // of being lost.
        m_redrawPending = false;
        _redraw();
    });
}

// Deletes the old body with its tiles, buttons and connections, then builds a new one. Handlers of
// widgets inside the body must go through _scheduleRedraw instead of calling this.
void AttendanceCard::_redraw() {
    m_weekLabel->setText(weekLabel(_currentWeekBase.date()));
    delete m_body;
    m_body = _buildBody();
    m_bodyLayout->addWidget(m_body);
}

// Returns one of three bodies: a busy indicator, a note that the group has no students, or the
// summary beside the week strip. The widget comes back without a parent, and _redraw hands it over
// by adding it to m_bodyLayout.
QWidget* AttendanceCard::_buildBody() {
    const AlumnoProvider& alumnos = m_scope.get<AlumnoProvider>();
    const AsistenciaProvider& asistencias = m_scope.get<AsistenciaProvider>();
    // Tested before the students are counted, as a list that is still loading could be empty and
    // would wrongly show the note about a group without students.
    if (alumnos.isLoading() || asistencias.isLoading()) {
        QWidget* busy = makeCenteredBusy();
        busy->setObjectName(QStringLiteral("attendanceLoading"));
        busy->setFixedHeight(200);
        return busy;
    }
    QStringList alumnoIds;
    // The provider's list is not assumed to hold just this group, so students are picked by group
    // id. The summary and the tiles then count over the same ids.
    for (const Alumno& alumno : alumnos.alumnos()) {
        if (alumno.grupoId() == m_grupo.id())
            alumnoIds.append(alumno.id());
    }
    if (alumnoIds.isEmpty()) {
        auto* empty =
            makeStyledLabel(QStringLiteral("Grupo sin estudiantes inscritos"), 14, false, QColor(0x9E9E9E));
        empty->setObjectName(QStringLiteral("sinEstudiantesLabel"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setFixedHeight(150);
        return empty;
    }
    // Read once and passed down, so the summary and the tiles are computed from the same records.
    const MapaAsistencias stored = asistencias.getMapaAsistencias();
    const CalendarioSEP calendario = m_scope.get<CalendarioProvider>().util();

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(_buildDaySummary(alumnoIds, stored, calendario), 0, Qt::AlignTop);

    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("weekStrip"));
    auto* tiles = new QHBoxLayout(strip);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(kTileGap);
    // Stays null when the selected day is outside the displayed week, as after _moveWeek, which
    // leaves the selection alone. The strip then has no highlighted tile and nothing to scroll to.
    QWidget* selectedTile = nullptr;
    for (const QDate& fecha : schoolWeekOf(_currentWeekBase.date())) {
        QWidget* tile = _buildDayTile(fecha, alumnoIds, stored, calendario);
        if (fecha == _selectedDate.date())
            selectedTile = tile;
        tiles->addWidget(tile);
    }
    strip->setFixedHeight(kStripHeight);
    // Five tiles and four gaps: at least 5 * 76 + 4 * 10 = 420 px, at most 5 * 100 + 4 * 10 = 540
    // px. These figures rely on a school week of five days.
    strip->setMinimumWidth(5 * kMinTileWidth + 4 * kTileGap);
    strip->setMaximumWidth(5 * kTileWidth + 4 * kTileGap);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("weekStripScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:horizontal { height: 8px; background: transparent; margin-top: 2px; }"
        "QScrollBar::handle:horizontal { background: #BDBDBD; border-radius: 3px; min-width: 40px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the strip follow the available width between its two limits. Below 420 px it stops
    // shrinking and the horizontal bar appears.
    scroll->setWidgetResizable(true);
    scroll->setWidget(strip);
    // Room for the bar under the tiles when the card is too narrow for all five.
    scroll->setFixedHeight(kStripHeight + scroll->horizontalScrollBar()->sizeHint().height());
    scroll->setMinimumWidth(kMinTileWidth);
    row->addWidget(scroll, 1, Qt::AlignTop);
    // A narrow card scrolls the strip: the selected day comes into sight once the strip has its width.
    if (selectedTile)
        connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, scroll,
                [scroll, selectedTile] { scroll->ensureWidgetVisible(selectedTile, 0, 0); });
    return body;
}

// Shows the counts of the selected day and the actions its kind allows. A school day can be taken
// or suspended, a day of kind excepcion can only be resumed, and on other days the attendance
// button is shown disabled.
QWidget* AttendanceCard::_buildDaySummary(const QStringList& alumnoIds, const MapaAsistencias& stored,
                                          const CalendarioSEP& calendario) {
    const QDate selected = _selectedDate.date();
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("daySummary"));
    box->setFixedWidth(180);
    box->setStyleSheet(QStringLiteral(
        "QFrame#daySummary { background: #FAFAFA; border: 1px solid #E0E0E0; border-radius: 16px; }"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);

    auto* title = makeStyledLabel(daySummaryTitle(selected, m_today), 15, true, QColor(0x212121), box);
    title->setObjectName(QStringLiteral("daySummaryTitle"));
    layout->addWidget(title);
    const TipoDiaEscolar tipo = calendario.getTipoDia(selected);
    if (tipo != TipoDiaEscolar::habil) {
        layout->addSpacing(8);
        auto* tag = new QLabel(calendario.obtenerTooltipInhabil(selected), box);
        tag->setObjectName(QStringLiteral("inhabilTag"));
        tag->setWordWrap(true);
        tag->setStyleSheet(QStringLiteral("background: #FFF3E0; border: 1px solid #FFB74D; color: #EF6C00; "
                                          "font-size: 10px; font-weight: 600; border-radius: 6px; "
                                          "padding: 2px 6px;"));
        layout->addWidget(tag, 0, Qt::AlignLeft);
    }
    layout->addSpacing(20);

    const DaySummary summary = daySummary(alumnoIds, stored, selected);
    layout->addWidget(_buildStatRow(QStringLiteral("statAsistentes"), QStringLiteral("Asistentes"),
                                    summary.asistentes, QColor(0x388E3C)));
    layout->addSpacing(10);
    layout->addWidget(_buildStatRow(QStringLiteral("statAusentes"), QStringLiteral("Ausentes"),
                                    summary.ausentes, QColor(0xD32F2F)));
    layout->addSpacing(10);
    layout->addWidget(_buildStatRow(QStringLiteral("statRetardos"), QStringLiteral("Retardos"),
                                    summary.retardos, QColor(0xF57C00)));
    // Shown only while some student has no record, so a complete roll leaves just the three rows
    // above.
    if (summary.sinRegistro > 0) {
        layout->addSpacing(10);
        layout->addWidget(_buildStatRow(QStringLiteral("statSinRegistro"), QStringLiteral("Sin registro"),
                                        summary.sinRegistro, QColor(0x9E9E9E)));
    }
    layout->addSpacing(24);

    // Returns early, so neither the attendance button nor the suspend button is created for such a
    // day.
    if (tipo == TipoDiaEscolar::excepcion) {
        auto* reanudar = makeButton(QStringLiteral("Reanudar Clases"), StyleRole::Outlined, QString(), box);
        reanudar->setObjectName(QStringLiteral("reanudarClasesButton"));
        reanudar->setStyleSheet(QStringLiteral("QPushButton { color: #D32F2F; border: 1px solid #E57373; "
                                               "padding: 10px 6px; }"));
        connect(reanudar, &QPushButton::clicked, this, &AttendanceCard::_reanudarClases);
        layout->addWidget(reanudar);
        return box;
    }
    const bool habil = tipo == TipoDiaEscolar::habil;
    auto* tomar = makeButton(QStringLiteral("Tomar Asistencia"), StyleRole::Primary, QString(), box);
    tomar->setObjectName(QStringLiteral("tomarAsistenciaButton"));
    tomar->setStyleSheet(QStringLiteral("QPushButton { padding: 10px 6px; font-weight: 600; }"
                                        "QPushButton:disabled { background: #BDBDBD; color: #FFFFFF; }"));
    tomar->setEnabled(habil);
    connect(tomar, &QPushButton::clicked, this, &AttendanceCard::_showTomarAsistenciaModal);
    layout->addWidget(tomar);
    if (habil) {
        auto* suspender = makeButton(QStringLiteral("Suspender Clase"), StyleRole::GreyText, QString(), box);
        suspender->setObjectName(QStringLiteral("suspenderClaseButton"));
        suspender->setStyleSheet(QStringLiteral("QPushButton { font-size: 11px; }"));
        // The date is read when the button is clicked, not when it is built.
        connect(suspender, &QPushButton::clicked, this,
                [this] { _showSuspenderClaseModal(_selectedDate.date()); });
        layout->addSpacing(4);
        layout->addWidget(suspender, 0, Qt::AlignHCenter);
    }
    return box;
}

// The object name goes on the row, while the number inside is called statCount in each row. A
// lookup of one count therefore has to start from its row.
QWidget* AttendanceCard::_buildStatRow(const QString& objectName, const QString& label, int count,
                                       const QColor& color) {
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeStyledLabel(label, 13, false, QColor(0x616161), row));
    layout->addStretch();
    auto* value = new QLabel(QString::number(count), row);
    value->setObjectName(QStringLiteral("statCount"));
    value->setAlignment(Qt::AlignCenter);
    value->setMinimumWidth(28);
    // The background is a faint tint of the text colour. It needs HexArgb, because the default
    // name() leaves out the alpha and would give a solid block hiding the number.
    value->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: bold; color: %1; background: %2; border-radius: 6px; "
                       "padding: 2px 8px;")
            .arg(color.name(), withAlpha(color, 0.10).name(QColor::HexArgb)));
    layout->addWidget(value);
    return row;
}

// Builds one clickable day. Selection wins over today, and today wins over the kind of day, when
// the border is chosen. The lower part shows the kind on a day without classes, otherwise the
// attendance percentage or a dash.
QWidget* AttendanceCard::_buildDayTile(const QDate& fecha, const QStringList& alumnoIds,
                                       const MapaAsistencias& stored, const CalendarioSEP& calendario) {
    const QColor primary = m_scope.theme().primary;
    const bool selected = fecha == _selectedDate.date();
    const bool today = fecha == m_today;
    const TipoDiaEscolar tipo = calendario.getTipoDia(fecha);
    const bool habil = tipo == TipoDiaEscolar::habil;
    const DayKindStyle kind = dayKindStyle(tipo);

    QColor background = habil ? QColor(Qt::white) : kind.background;
    QColor border = habil ? QColor(0xEEEEEE) : kind.accent;
    double borderWidth = 1;
    // Replaces the colours of the day's kind with 8 percent of the theme colour over white: a
    // channel at 0.5 becomes 1 - 0.08 * 0.5 = 0.96, and one at 1 stays 1. The icon and label below
    // still tell the kind.
    if (selected) {
        // Over white, so the tint reads the same on any background behind the card.
        background = QColor::fromRgbF(1 - 0.08 * (1 - primary.redF()), 1 - 0.08 * (1 - primary.greenF()),
                                      1 - 0.08 * (1 - primary.blueF()));
        border = primary;
        borderWidth = 2.5;
    } else if (today) {
        border = QColor(0x64B5F6);
        borderWidth = 1.5;
    }

    auto* tile = new DayTile(background, border, borderWidth, nullptr);
    tile->setObjectName(QStringLiteral("dayTile"));
    tile->setProperty("fecha", fecha.toString(Qt::ISODate));
    tile->setProperty("selected", selected);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(6, 14, 6, 14);
    layout->setSpacing(2);
    layout->addWidget(
        tileText(abreviaturaDia(fecha.dayOfWeek()), 13, 600, selected ? primary : QColor(0x9E9E9E), tile));
    QColor numberColor = habil ? QColor(0x212121) : kind.accent;
    if (selected)
        numberColor = primary;
    layout->addWidget(tileText(QString::number(fecha.day()), 32, 700, numberColor, tile));
    // Independent of the border choice above, so today stays recognisable when it is also the
    // selected day and carries the selection border.
    if (today) {
        auto* hoy = tileText(QStringLiteral("HOY"), 9, 700, QColor(0x1976D2), tile);
        hoy->setObjectName(QStringLiteral("hoyTag"));
        // Appended after the style set by tileText, because the later background declaration
        // overrides the transparent one.
        hoy->setStyleSheet(hoy->styleSheet() + QStringLiteral("background: #E3F2FD; border-radius: 4px; "
                                                              "padding: 1px 6px;"));
        layout->addWidget(hoy, 0, Qt::AlignHCenter);
    }
    // Pushes what follows to the bottom edge, so it doesn't move up or down with the presence of
    // the HOY tag.
    layout->addStretch();
    // The kind of day takes precedence over records: a day without classes shows no percentage
    // even if marks are stored for it.
    if (!habil) {
        auto* icon = makeIconLabel(kind.icon, kind.accent, 20, tile);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        auto* label = tileText(kind.label, 8, 600, kind.accent, tile);
        label->setObjectName(QStringLiteral("tileKind"));
        layout->addWidget(label);
    } else if (const std::optional<int> percent = attendancePercent(daySummary(alumnoIds, stored, fecha))) {
        // The condition tests whether a percentage exists, not its value, so 0 is drawn as "0%"
        // and only a missing one falls through to the dash. The last % has no digit after it and
        // stays literal, giving for example "85%".
        auto* value = tileText(QStringLiteral("%1%").arg(*percent), 13, 700,
                               QColor(percentBandRgb(percentBand(*percent))), tile);
        value->setObjectName(QStringLiteral("tilePercent"));
        layout->addWidget(value);
        layout->addWidget(tileText(QStringLiteral("Asist."), 10, 400, QColor(0x9E9E9E), tile));
    } else {
        auto* none = tileText(QStringLiteral("—"), 18, 400, QColor(0xBDBDBD), tile);
        none->setObjectName(QStringLiteral("tileSinRegistro"));
        layout->addWidget(none);
    }
    // The date is captured by value, since the reference parameter is gone by the time of a click.
    connect(tile, &QAbstractButton::clicked, this, [this, fecha] { _selectDate(fecha); });
    return tile;
}

// Moves only the displayed week. The selected day and its summary stay as they are until a tile is
// clicked.
void AttendanceCard::_moveWeek(int days) {
    _currentWeekBase = _currentWeekBase.addDays(days);
    _scheduleRedraw();
}

void AttendanceCard::_selectDate(const QDate& fecha) {
    // Has to be read before setDate overwrites it, as the month comparison below needs the old
    // day.
    const QDate previous = _selectedDate.date();
    _selectedDate.setDate(fecha);
    // The holder holds the month of the selected day; another month's records are read first.
    if (fecha.year() != previous.year() || fecha.month() != previous.month()) {
        try {
            // A failure is reported but does not undo the selection: the new day stays selected
            // and the redraw below still runs.
            m_scope.get<AsistenciaProvider>().loadAsistencias(m_grupo.id(), fecha.year(), fecha.month());
        } catch (const std::exception& error) {
            qWarning() << "Attendance of the month not loaded:" << error.what();
            m_scope.snackBar().showMessage(QStringLiteral("No se pudo cargar la asistencia del mes."),
                                           SnackKind::Error);
        }
    }
    // If the load has already signalled a change, the pending flag merges that request with this
    // one into a single redraw.
    _scheduleRedraw();
}

void AttendanceCard::_showTomarAsistenciaModal() {
    auto* dialog = new QuickAttendanceDialog(m_scope, m_grupo, _selectedDate.date(), m_dialogParent);
    openAsSheet(dialog);
}

void AttendanceCard::_showSuspenderClaseModal(const QDate& fecha) {
    // The dialog receives the group's centroTrabajoId and the date, not the group's own id,
    // matching the key that _reanudarClases uses to remove an exception.
    openAsSheet(new SuspendClassDialog(m_scope, m_grupo.centroTrabajoId(), fecha, m_dialogParent));
}

// Asks for no redraw itself: the card follows the changed signal of CalendarioProvider. If the
// removal throws, the user gets a message and the body is left as it was.
void AttendanceCard::_reanudarClases() {
    try {
        m_scope.get<CalendarioProvider>().removeExcepcion(m_grupo.centroTrabajoId(), _selectedDate.date());
    } catch (const std::exception& error) {
        qWarning() << "Class suspension not removed:" << error.what();
        m_scope.snackBar().showMessage(QStringLiteral("No se pudo reanudar la clase."), SnackKind::Error);
    }
}

} // namespace tavoru

/*
 * Takes a group's students from loading through configuration to random teams. The first show
 * schedules the load, which ends either in a notice for groups that are too small or in the
 * configuration card. Clicks there change the mode and the selected number, and
 * _refreshConfiguration then restyles the card from those two values. Generating shuffles and
 * deals the students, names the teams and builds a new results page, while the configuration stays
 * in the stack to return to. One animation serves each results page in turn, so it is stopped
 * before the page it points into is replaced or dropped.
 */
#include "EquiposPage.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "BusyIndicator.h"
#include "CountText.h"
#include "ElevatedCard.h"
#include "EquipoCard.h"
#include "FlowLayout.h"
#include "Icons.h"
#include "RecordForm.h"
#include "Widgets.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kBusyIndex = 0;
constexpr int kFadeInMs = 600;
constexpr int kConfigWidth = 520;
const QColor kText(0x212121);
const QColor kMuted(0x757575);

// A shuffle source drawing from a generator seeded by the system for this one shuffle.
RandomBelow freshlySeeded() {
    // Held by a shared pointer so that the returned function can be copied, with the copies
    // drawing from one sequence instead of repeating each other.
    auto generator = std::make_shared<QRandomGenerator>(QRandomGenerator::system()->generate());
    return [generator](quint32 bound) { return generator->bounded(bound); };
}

} // namespace

// The base class is initialised before the members, so the title is built from grupoNombre before
// that string is moved away.
EquiposPage::EquiposPage(AppScope& scope, QString grupoId, QString grupoNombre, QWidget* parent)
    : Scaffold(scope, QStringLiteral("Equipos - ") + grupoNombre, Leading::Back, parent)
    , _grupoId(std::move(grupoId))
    , _grupoNombre(std::move(grupoNombre))
    , _stack(new QStackedWidget)
    , _fadeIn(new QPropertyAnimation(this)) {
    setObjectName(QStringLiteral("equiposPage"));
    // Only the property is fixed here; the target, an opacity effect, is set by _buildResults for
    // each new results page.
    _fadeIn->setPropertyName("opacity");
    _fadeIn->setDuration(kFadeInMs);
    _fadeIn->setStartValue(0.0);
    _fadeIn->setEndValue(1.0);
    _fadeIn->setEasingCurve(QEasingCurve::OutCubic);
    // Once opaque, the effect goes: it would otherwise render every card through a buffer on each paint.
    connect(_fadeIn, &QAbstractAnimation::finished, this, [this] {
        // The effect's parent is the grid it was created for in _buildResults, which is how the
        // faded widget is found again. Removing the effect also deletes it. A stop() halfway does
        // not emit finished(), so pages replaced during their fade don't come through here.
        if (auto* effect = qobject_cast<QGraphicsEffect*>(_fadeIn->targetObject()))
            if (auto* faded = qobject_cast<QWidget*>(effect->parent()))
                faded->setGraphicsEffect(nullptr);
    });
    QWidget* busy = makeCenteredBusy();
    busy->setObjectName(QStringLiteral("equiposLoading"));
    _stack->addWidget(busy);
    setBody(_stack);
}

void EquiposPage::showEvent(QShowEvent* event) {
    Scaffold::showEvent(event);
    // A widget gets a show event each time it reappears; the flag keeps a later one from loading
    // again and building a second configuration.
    if (_loadStarted)
        return;
    _loadStarted = true;
    // The zero timer lets the show event finish before the load, which runs in this same thread.
    // With the page as receiver, nothing is called if it is destroyed first.
    QTimer::singleShot(0, this, &EquiposPage::_loadAlumnos);
}

void EquiposPage::finishFadeIn() {
    // Setting the time to the end, unlike stop(), applies the final opacity and emits finished(),
    // which removes the effect. When nothing is running the call has no effect.
    if (_fadeIn->state() == QAbstractAnimation::Running)
        _fadeIn->setCurrentTime(_fadeIn->duration());
}

// ---- data --------------------------------------------------------------------------------------

void EquiposPage::_loadAlumnos() {
    AlumnoProvider& holder = scope().get<AlumnoProvider>();
    runReported(scope(), QStringLiteral("No se pudieron cargar los alumnos"),
                [&] { holder.loadAlumnos(_grupoId); });
    // After a failed load the holder may still carry another group's students.
    _alumnos = holder.grupoId() == _grupoId ? holder.alumnos() : QList<Alumno>();
    // A number chosen or teams dealt belong to the list they were made from, so both go when the
    // list is replaced.
    _selectedValue.reset();
    _teams.reset();
    _showConfiguration();
}

void EquiposPage::_showConfiguration() {
    // Three students get the notice, four get the configuration. An empty list, as after a failed
    // load, also ends here.
    if (_alumnos.size() < 4) {
        _stack->setCurrentIndex(_stack->addWidget(_buildMinimum()));
        return;
    }
    _configuration = _buildConfiguration();
    _stack->setCurrentIndex(_stack->addWidget(_configuration));
    // The builder leaves the chips unstyled, the question empty and the preview visible; this call
    // gives them their first real state, so it must follow the build.
    _refreshConfiguration();
}

void EquiposPage::_setModo(ModoEquipo modo) {
    _modo = modo;
    // The same number means teams in one mode and students per team in the other, so a choice is
    // not carried over. The preview hides and the generate button is disabled until a number is
    // picked again.
    _selectedValue.reset();
    _refreshConfiguration();
}

void EquiposPage::_selectValue(int value) {
    _selectedValue = value;
    _refreshConfiguration();
}

// Works on its own copy of the list, so _alumnos keeps the loaded order and each new shuffle
// starts from it. A source given through setRandomSource takes precedence over a freshly seeded
// generator.
QList<Alumno> EquiposPage::_shuffled(QList<Alumno> alumnos) {
    fisherYatesShuffle(alumnos, _randomSource ? _randomSource : freshlySeeded());
    return alumnos;
}

QStringList EquiposPage::_shuffledNames() {
    // The whole list of names is shuffled, not just as many as there are teams, so any of them can
    // come up.
    QStringList names = teamNames();
    fisherYatesShuffle(names, _randomSource ? _randomSource : freshlySeeded());
    return names;
}

// Serves both the generate button and the one that shuffles again on the results page: mode and
// number are still set there, so a repeat deals the same students anew.
void EquiposPage::_generateTeams() {
    if (!_selectedValue)
        return;
    const int n = int(_alumnos.size());
    const int k = teamCount(_modo, n, *_selectedValue);
    // Without at least one team there is nothing to deal; the page on screen and any earlier teams
    // stay as they are.
    if (k < 1)
        return;
    // Students are shuffled before names. With a repeatable source this order is part of the
    // result: swapping the two lines would hand each shuffle the other's draws.
    _teams = dealIntoTeams(_shuffled(_alumnos), k);
    _teamNames = namesForTeams(_shuffledNames(), k);
    _showResults();
}

// Goes back to the configuration, whose mode and number are untouched. The results page is deleted
// later because the click comes from a button inside it, and the fade is stopped first because its
// target belongs to that page.
void EquiposPage::_clearResults() {
    _fadeIn->stop();
    _teams.reset();
    _stack->setCurrentWidget(_configuration);
    if (_results)
        _results->deleteLater();
}

// ---- drawing -----------------------------------------------------------------------------------

void EquiposPage::_refreshConfiguration() {
    // Derives the look of the whole card from _modo, _selectedValue and the number of students, so
    // it can be called after any change, and repeating it does no harm.
    const QColor primary = scope().theme().primary;
    // The tint needs the HexArgb form: the plain name() of a colour leaves out the alpha and would
    // give a solid background.
    const QString selectedModeCss =
        QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %2; border-radius: 14px;"
                       " padding: 14px 12px; font-size: 15px; font-weight: bold; }")
            .arg(withAlpha(primary, 0.12).name(QColor::HexArgb), primary.name());
    const QString modeCss = QStringLiteral(
        "QPushButton { background: #FFFFFF; color: #616161; border: 2px solid #E0E0E0; border-radius: 14px;"
        " padding: 14px 12px; font-size: 15px; font-weight: 600; }"
        " QPushButton:hover { background: #F5F5F5; }");
    for (QPushButton* chip : std::as_const(_modeChips)) {
        const bool current = chip->property("modo").toInt() == int(_modo);
        chip->setStyleSheet(current ? selectedModeCss : modeCss);
        chip->setProperty("selected", current);
        // The colour is part of the icon, not of the style sheet, so the icon is made again from
        // the name stored on the chip.
        chip->setIcon(materialIcon(chip->property("iconName").toString(), current ? primary : kMuted, 22));
    }
    _question->setText(_modo == ModoEquipo::porCantidad ? QStringLiteral("¿Cuántos equipos?")
                                                        : QStringLiteral("¿Cuántos alumnos por equipo?"));

    const QString selectedValueCss =
        QStringLiteral(
            "QPushButton { background: %1; color: #FFFFFF; border: 2px solid %1; border-radius: 26px;"
            " font-size: 20px; font-weight: bold; }")
            .arg(primary.name());
    const QString valueCss = QStringLiteral(
        "QPushButton { background: #F5F5F5; color: #424242; border: 2px solid #E0E0E0; border-radius: 26px;"
        " font-size: 20px; font-weight: bold; } QPushButton:hover { border-color: #BDBDBD; }");
    for (QPushButton* chip : std::as_const(_valueChips)) {
        // While no number is chosen the first operand is false, which leaves each chip unselected
        // and avoids reading an empty optional.
        const bool selected = _selectedValue && chip->property("valor").toInt() == *_selectedValue;
        chip->setStyleSheet(selected ? selectedValueCss : valueCss);
        chip->setProperty("selected", selected);
    }

    _preview->setVisible(_selectedValue.has_value());
    if (_selectedValue)
        _previewLabel->setText(previewLabel(_modo, int(_alumnos.size()), *_selectedValue));
    _generar->setEnabled(_selectedValue.has_value());
}

QWidget* EquiposPage::_buildMinimum() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("equiposMinimo"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    // This stretch and its twin at the end share the spare height equally and so centre the
    // notice.
    layout->addStretch(1);
    QLabel* icon = makeIconLabel(QStringLiteral("group_off"), QColor(0xBDBDBD), 96, page);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* message =
        makeStyledLabel(QStringLiteral("Se necesitan al menos 4 alumnos"), 24, true, kText, page);
    message->setObjectName(QStringLiteral("equiposMinimoMensaje"));
    layout->addWidget(message, 0, Qt::AlignHCenter);
    QLabel* count =
        makeStyledLabel(QStringLiteral("Actualmente: ") +
                            countText(_alumnos.size(), QStringLiteral("alumno"), QStringLiteral("alumnos")),
                        17, false, kMuted, page);
    count->setObjectName(QStringLiteral("equiposMinimoCantidad"));
    layout->addWidget(count, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// The chip carries its mode and icon name as properties because _refreshConfiguration reads them
// back to decide its look. No style is set here, so a chip must be in _modeChips to get one.
QPushButton* EquiposPage::_makeModeChip(ModoEquipo modo, const QString& text, const QString& icon) {
    auto* chip = new QPushButton(text);
    chip->setObjectName(modo == ModoEquipo::porCantidad ? QStringLiteral("modoCantidadChip")
                                                        : QStringLiteral("modoParticipantesChip"));
    chip->setProperty("modo", int(modo));
    chip->setProperty("iconName", icon);
    chip->setIconSize(QSize(22, 22));
    chip->setCursor(Qt::PointingHandCursor);
    chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(chip, &QPushButton::clicked, this, [this, modo] { _setModo(modo); });
    _modeChips.append(chip);
    return chip;
}

// Builds the card and fills the member pointers that _refreshConfiguration uses. It appends to
// _modeChips and _valueChips without clearing them, so it must run once per page; a second run
// would need the lists emptied first.
QWidget* EquiposPage::_buildConfiguration() {
    const ThemeData theme = scope().theme();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("equiposConfiguracion"));
    ElevatedCard* card = ElevatedCard::placeCentred(page, 32, kConfigWidth, QMargins(16, 24, 16, 24));
    QVBoxLayout* body = card->body();

    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    head->addWidget(
        makeCircleBadge(QStringLiteral("groups"), theme.primary, withAlpha(theme.primary, 0.12), 64, 38));
    auto* headTexts = new QVBoxLayout;
    headTexts->setSpacing(2);
    headTexts->addWidget(makeStyledLabel(QStringLiteral("Crear Equipos"), 26, true, kText));
    QLabel* disponibles =
        makeStyledLabel(countText(_alumnos.size(), QStringLiteral("alumno"), QStringLiteral("alumnos")) +
                            QStringLiteral(" disponibles"),
                        15, false, kMuted);
    disponibles->setObjectName(QStringLiteral("equiposDisponibles"));
    headTexts->addWidget(disponibles);
    head->addLayout(headTexts, 1);
    body->addLayout(head);
    body->addSpacing(28);

    body->addWidget(makeStyledLabel(QStringLiteral("Modo de división"), 16, true, kText));
    body->addSpacing(10);
    auto* modes = new QHBoxLayout;
    modes->setSpacing(12);
    modes->addWidget(_makeModeChip(ModoEquipo::porCantidad, QStringLiteral("Cantidad de equipos"),
                                   QStringLiteral("grid_view")));
    modes->addWidget(_makeModeChip(ModoEquipo::porParticipantes, QStringLiteral("Alumnos por equipo"),
                                   QStringLiteral("person")));
    body->addLayout(modes);
    body->addSpacing(24);

    _question = makeStyledLabel(QString(), 16, true, kText);
    _question->setObjectName(QStringLiteral("equiposPregunta"));
    body->addWidget(_question);
    body->addSpacing(12);
    auto* values = new QWidget;
    auto* flow = new FlowLayout(10, 10, values);
    flow->setContentsMargins(0, 0, 0, 0);
    // One set of chips serves both modes: a change of mode rewrites the question above them and
    // clears the choice, but the numbers offered depend only on how many students there are.
    for (int value : validTeamValues(int(_alumnos.size()))) {
        auto* chip = new QPushButton(QString::number(value), values);
        chip->setObjectName(QStringLiteral("valueChip"));
        chip->setProperty("valor", value);
        chip->setFixedSize(64, 52);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, value] { _selectValue(value); });
        flow->addWidget(chip);
        _valueChips.append(chip);
    }
    body->addWidget(values);
    body->addSpacing(20);

    _preview = new QFrame;
    _preview->setObjectName(QStringLiteral("equiposPreview"));
    // The selector names the frame itself because QLabel is a QFrame too; a plain QFrame rule
    // would draw the border around the icon and the text as well.
    _preview->setStyleSheet(QStringLiteral("QFrame#equiposPreview { background: %1; border: 1px solid %2;"
                                           " border-radius: 12px; }")
                                .arg(withAlpha(theme.primary, 0.08).name(QColor::HexArgb),
                                     withAlpha(theme.primary, 0.35).name(QColor::HexArgb)));
    auto* previewLayout = new QHBoxLayout(_preview);
    previewLayout->setContentsMargins(16, 14, 16, 14);
    previewLayout->setSpacing(12);
    previewLayout->addWidget(makeIconLabel(QStringLiteral("info"), theme.primary, 24, _preview));
    _previewLabel = makeStyledLabel(QString(), 18, true, theme.primary, _preview);
    _previewLabel->setObjectName(QStringLiteral("equiposPreviewLabel"));
    _previewLabel->setWordWrap(true);
    previewLayout->addWidget(_previewLabel, 1);
    body->addWidget(_preview);
    body->addSpacing(20);

    _generar = makeButton(QStringLiteral("Generar Equipos"), StyleRole::Primary, QStringLiteral("shuffle"));
    _generar->setObjectName(QStringLiteral("generarEquiposButton"));
    _generar->setProperty("big", true);
    _generar->setIconSize(QSize(24, 24));
    _generar->setMinimumHeight(56);
    connect(_generar, &QPushButton::clicked, this, &EquiposPage::_generateTeams);
    body->addWidget(_generar);
    return page;
}

void EquiposPage::_showResults() {
    // Qt refuses a new target for a running animation, and _buildResults is about to set one, so a
    // fade still in progress has to end first.
    _fadeIn->stop();
    if (_results)
        _results->deleteLater();
    // The old page is already scheduled for deletion, so the pointer can be overwritten. On a
    // repeated shuffle that page holds the clicked button, which is why it is not deleted at once.
    _results = _buildResults();
    _stack->setCurrentIndex(_stack->addWidget(_results));
    _fadeIn->start();
}

// Needs _teams to be set and _teamNames to hold a name for each team, since both are read by the
// same index.
QWidget* EquiposPage::_buildResults() {
    const ThemeData theme = scope().theme();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("equiposResultados"));
    auto* layout = new QVBoxLayout(page);
    // The page has no bottom margin, so cards scroll right to its edge; the 24 px below the last
    // row are part of the scrolled content instead.
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(16);

    auto* bar = new QFrame(page);
    bar->setObjectName(QStringLiteral("equiposResultBar"));
    bar->setStyleSheet(
        QStringLiteral("QFrame#equiposResultBar { background: #FFFFFF; border: 1px solid #E0E0E0;"
                       " border-radius: 16px; }"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 12, 16, 12);
    barLayout->setSpacing(14);
    barLayout->addWidget(
        makeCircleBadge(QStringLiteral("groups"), theme.primary, withAlpha(theme.primary, 0.12), 48, 28));
    QLabel* title =
        makeStyledLabel(QStringLiteral("%1 Equipos Generados").arg(_teams->size()), 22, true, kText, bar);
    title->setObjectName(QStringLiteral("equiposResultTitle"));
    barLayout->addWidget(title, 1);
    QPushButton* mezclar =
        makeButton(QStringLiteral("Mezclar de nuevo"), StyleRole::Primary, QStringLiteral("shuffle"), bar);
    mezclar->setObjectName(QStringLiteral("mezclarButton"));
    connect(mezclar, &QPushButton::clicked, this, &EquiposPage::_generateTeams);
    barLayout->addWidget(mezclar);
    QPushButton* configurar =
        makeButton(QStringLiteral("Configurar"), StyleRole::Outlined, QStringLiteral("arrow_back"), bar);
    configurar->setObjectName(QStringLiteral("configurarButton"));
    connect(configurar, &QPushButton::clicked, this, &EquiposPage::_clearResults);
    barLayout->addWidget(configurar);
    layout->addWidget(bar);

    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("equiposScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 24);
    auto* grid = new EquiposGrid;
    // rgb() carries the alpha in its top byte; the mask keeps the three colour bytes, for example
    // 0xFF1976D2 becomes 0x1976D2.
    const QRgb primary = theme.primary.rgb() & 0xFFFFFF;
    for (int i = 0; i < _teams->size(); ++i)
        grid->addCard(
            new EquipoCard(i, _teamNames.at(i), QColor(QRgb(teamColorRgb(i, primary))), _teams->at(i)));
    contentLayout->addWidget(grid);
    // Takes up the height left over when the rows are shorter than the view, so that the grid
    // stays at the top.
    contentLayout->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto* effect = new QGraphicsOpacityEffect(grid);
    // Starts at zero so that the cards don't flash up opaque before the animation's first step.
    // The effect sits on the grid alone; the bar above is visible at once.
    effect->setOpacity(0.0);
    grid->setGraphicsEffect(effect);
    _fadeIn->setTargetObject(effect);
    return page;
}

} // namespace tavoru

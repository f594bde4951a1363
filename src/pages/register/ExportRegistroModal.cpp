/*
 * Builds the export dialog, keeps the teacher's choices and runs the export. The _build methods
 * create the controls and store the ones that change later in members and two hashes. Handlers
 * that alter the period, the folder, the sections or the format change the state first and then
 * call _refresh, which repaints those controls from it, so the state and not the widgets is the
 * truth. _generarRegistro copies the state into a request and starts the export without blocking;
 * _terminar receives the result and either closes the dialog or leaves it open for another try.
 */
#include "ExportRegistroModal.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AppThemeData.h"
#include "AsistenciaProvider.h"
#include "BusyButton.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "CentroTrabajoProvider.h"
#include "DialogService.h"
#include "EvidenciaProvider.h"
#include "ExportFolder.h"
#include "ExportService.h"
#include "GrupoProvider.h"
#include "Icons.h"
#include "ModalSheet.h"
#include "RasgoEvaluacionProvider.h"
#include "RegisterInputGatherer.h"
#include "SavedInFolderMessage.h"
#include "Services.h"
#include "SnackBar.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace tavoru {

namespace {

// Text stored in the card's "section" property. The switch has no default, so a compiler can warn
// about a new section; until it gets a case, it would share the "concentrado" key.
QString sectionKey(RegisterSection section) {
    switch (section) {
    case RegisterSection::alumnos:
        return QStringLiteral("alumnos");
    case RegisterSection::asistencias:
        return QStringLiteral("asistencias");
    case RegisterSection::evaluacion:
        return QStringLiteral("evaluacion");
    case RegisterSection::concentrado:
        break;
    }
    return QStringLiteral("concentrado");
}

QLabel* captionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #616161; font-size: 12px; background: transparent;"));
    return label;
}

} // namespace

// The order matters: the builders must run before _refresh, which uses the labels and buttons they
// create without a null check, and _loadDefaultDates must come before it so that the first paint
// already shows the period.
ExportRegistroModal::ExportRegistroModal(AppScope& scope, QString grupoId, QString grupoNombre, int trimestre,
                                         QWidget* parent, QDate today)
    : QDialog(parent)
    , m_scope(scope)
    , m_grupoId(std::move(grupoId))
    , m_grupoNombre(std::move(grupoNombre))
    , m_trimestre(trimestre)
    , m_today(today) {
    setObjectName(QStringLiteral("exportRegistroModal"));
    // The dialog frees itself after accept, reject or the window's close button, so it must live
    // on the heap, as openSheet creates it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Registro Trimestral"));
    setFixedWidth(420);

    const QColor primary = m_scope.theme().primary;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* sheet = new QFrame(this);
    sheet->setObjectName(QStringLiteral("exportSheet"));
    // The cards are styled by object name and by the dynamic properties incluido, elegido and
    // disponible, which _refresh sets as booleans and the selectors match as "true" or "false".
    // Renaming one means changing both places. HexArgb keeps the alpha of the light tint; a plain
    // name() would drop it and give the full colour.
    sheet->setStyleSheet(
        QStringLiteral(
            "QFrame#exportSheet { background: #FFFFFF; border-radius: 16px; }"
            "QFrame#exportBox { background: #F5F5F5; border: 1px solid #E0E0E0; border-radius: 10px; }"
            "QFrame#seccionCard { background: #FFFFFF; border: 1px solid #E0E0E0; border-radius: 12px; }"
            "QFrame#seccionCard[incluido=\"true\"] { background: %1; border: 1.5px solid %2; }"
            "QFrame#formatoCard { background: #FFFFFF; border: 1px solid #E0E0E0; border-radius: 10px; }"
            "QFrame#formatoCard[elegido=\"true\"] { background: %1; border: 1.5px solid %2; }"
            "QFrame#formatoCard[disponible=\"false\"] { background: #FAFAFA; }")
            .arg(withAlpha(primary, 0.08).name(QColor::HexArgb), primary.name()));
    outer->addWidget(sheet);
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);

    // Created without a parent: setWidget below hands it to the scroll area, which then owns it.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("exportContent"));
    content->setStyleSheet(QStringLiteral("QWidget#exportContent { background: #FFFFFF; }"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 12);
    layout->setSpacing(12);
    layout->addWidget(_buildHeader());
    layout->addWidget(
        _buildBox(QStringLiteral("Periodo a evaluar"), m_periodo, QStringLiteral("cambiarPeriodoButton")));
    layout->addWidget(
        _buildBox(QStringLiteral("Carpeta de destino"), m_carpeta, QStringLiteral("cambiarCarpetaButton")));
    layout->addWidget(_buildSection(RegisterSection::alumnos, QStringLiteral("Datos de Alumnos"),
                                    QStringLiteral("Exporta la matrícula y datos básicos de los alumnos.")));
    layout->addWidget(_buildSection(RegisterSection::asistencias, QStringLiteral("Reporte de Asistencias"),
                                    QStringLiteral("Tablas por mes con registros pre-procesados.")));
    layout->addWidget(
        _buildSection(RegisterSection::evaluacion, QStringLiteral("Evaluación por Campo Formativo"),
                      QStringLiteral("Hojas desglosadas por campo con evidencias y cálculos.")));
    layout->addWidget(
        _buildSection(RegisterSection::concentrado, QStringLiteral("Concentrado de Calificaciones"),
                      QStringLiteral("Concentrado general de disciplinas por campo formativo.")));
    layout->addWidget(_buildFormats());
    layout->addStretch();

    auto* scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("exportScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    sheetLayout->addWidget(scroll, 1);
    sheetLayout->addWidget(makeDivider(sheet));
    sheetLayout->addWidget(_buildActions());

    // As tall as the content, but never taller than the window behind it: then the content scrolls.
    const int available = parent ? parent->window()->height() - 48 : 760;
    // The 80 is added because the divider and the button row lie outside the scrolled content.
    // With a content hint of 900 and a window 800 high, available is 752 and the height is
    // min(980, 752) = 752. A window 300 high gives 252, which the lower limit raises to 360.
    // Without a parent the limit is 760.
    resize(420, std::min(content->sizeHint().height() + 80, std::max(available, 360)));

    _loadDefaultDates();
    _refresh();
}

// The returned pointer is good only until the dialog closes, because the dialog then deletes
// itself.
ExportRegistroModal* ExportRegistroModal::openSheet(AppScope& scope, const QString& grupoId,
                                                    const QString& grupoNombre, int trimestre,
                                                    QWidget* parent, QDate today) {
    auto* dialog = new ExportRegistroModal(scope, grupoId, grupoNombre, trimestre, parent, today);
    tavoru::openAsSheet(dialog);
    return dialog;
}

QWidget* ExportRegistroModal::_buildHeader() {
    const QColor primary = m_scope.theme().primary;
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(
        makeCircleBadge(QStringLiteral("download"), primary, withAlpha(primary, 0.12), 40, 24));
    QLabel* title = makeStyledLabel(QStringLiteral("Registro Trimestral"), 20, true, QColor(0x212121));
    title->setObjectName(QStringLiteral("exportTitle"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    auto* subtitle =
        new QLabel(QStringLiteral("Selecciona las secciones a incluir en el reporte del trimestre %1:")
                       .arg(m_trimestre));
    subtitle->setObjectName(QStringLiteral("exportSubtitle"));
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: #616161; font-size: 13px;"));
    layout->addWidget(subtitle);
    return header;
}

// Builds either the period box or the folder box. `value` is a reference to the caller's member
// pointer, so the new label lands directly in m_periodo or m_carpeta. The button name does more
// than name the button: it also picks the label's name, the extra note and the click handler, and
// any name other than "cambiarPeriodoButton" gives the folder behaviour.
QFrame* ExportRegistroModal::_buildBox(const QString& caption, QLabel*& value, const QString& buttonName) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("exportBox"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(14, 10, 10, 10);
    layout->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(captionLabel(caption, box));
    value = new QLabel(box);
    value->setObjectName(buttonName == QLatin1String("cambiarPeriodoButton") ? QStringLiteral("periodoText")
                                                                             : QStringLiteral("carpetaText"));
    value->setStyleSheet(
        QStringLiteral("color: #212121; font-size: 13px; font-weight: 600; background: transparent;"));
    // A long path is cut, not wrapped: the label must not widen the dialog.
    value->setMinimumWidth(1);
    // Ignoring the size hint also keeps the width independent of the text. The folder label sets
    // its text again from its own resize event, so a width that followed the text could set off
    // further resizes.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Both value labels are watched, but eventFilter acts only on m_carpeta.
    value->installEventFilter(this);
    texts->addWidget(value);
    // The note exists only in the period box, and _refresh uses it without a null check, so this
    // box has to be built before the first refresh.
    if (buttonName == QLatin1String("cambiarPeriodoButton")) {
        m_periodoNota = new QLabel(box);
        m_periodoNota->setObjectName(QStringLiteral("periodoNota"));
        m_periodoNota->setWordWrap(true);
        m_periodoNota->setStyleSheet(
            QStringLiteral("color: #757575; font-size: 12px; background: transparent;"));
        texts->addWidget(m_periodoNota);
    }
    layout->addLayout(texts, 1);
    QPushButton* cambiar = makeButton(QStringLiteral("Cambiar"), StyleRole::Outlined, {}, box);
    cambiar->setObjectName(buttonName);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then open a
    // picker.
    cambiar->setAutoDefault(false);
    cambiar->setCursor(Qt::PointingHandCursor);
    layout->addWidget(cambiar, 0, Qt::AlignVCenter);
    if (buttonName == QLatin1String("cambiarPeriodoButton"))
        connect(cambiar, &QPushButton::clicked, this, &ExportRegistroModal::_seleccionarRangos);
    else
        connect(cambiar, &QPushButton::clicked, this, &ExportRegistroModal::_seleccionarCarpeta);
    return box;
}

// One combo builder serves the three name formats: `field` is a pointer to member that says which
// format in _choices the combo reads and writes. Each item carries its enum value as data, so
// neither the order of the items nor their labels matter to the stored choice.
QComboBox* ExportRegistroModal::_nameFormatCombo(NameFormat ExportChoices::*field,
                                                 const QString& objectName) {
    auto* combo = new QComboBox;
    combo->setObjectName(objectName);
    addDropDownArrow(combo);
    passWheelUnlessFocused(combo);
    for (const NameFormat formato : {NameFormat::mayusculas, NameFormat::tipoOracion})
        combo->addItem(nameFormatLabel(formato), int(formato));
    // Set before the connect below, so showing the initial value does not count as a change by the
    // teacher.
    combo->setCurrentIndex(combo->findData(int(_choices.*field)));
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, combo, field] { _choices.*field = NameFormat(combo->currentData().toInt()); });
    return combo;
}

// Builds one card: title, description, tick box and, if sectionOptions asks for them, a block of
// options. The card is then registered in m_sections, through which _refresh reaches it.
QFrame* ExportRegistroModal::_buildSection(RegisterSection section, const QString& title,
                                           const QString& description) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("seccionCard"));
    card->setProperty("section", sectionKey(section));
    // An unticked card folds to its title: the content's spare height goes below the last card.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 12, 12);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* titleLabel = makeStyledLabel(title, 15, true, QColor(0x212121), card);
    titleLabel->setObjectName(QStringLiteral("seccionTitle"));
    texts->addWidget(titleLabel);
    auto* descriptionLabel = new QLabel(description, card);
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setStyleSheet(
        QStringLiteral("color: #757575; font-size: 12px; background: transparent;"));
    texts->addWidget(descriptionLabel);
    top->addLayout(texts, 1);
    auto* check = new QCheckBox(card);
    check->setObjectName(QStringLiteral("seccionCheck"));
    check->setCursor(Qt::PointingHandCursor);
    check->setChecked(isSectionIncluded(_choices, section));
    // Uses clicked and not toggled on purpose for the flow: _refresh calls setChecked, which emits
    // toggled but not clicked, so repainting the box does not come back here and call _refresh
    // again.
    connect(check, &QCheckBox::clicked, this,
            [this, section](bool checked) { _setSection(section, checked); });
    top->addWidget(check, 0, Qt::AlignTop);
    layout->addLayout(top);

    const SectionOptions options = sectionOptions(section);
    // Stays null for a section without options; _refresh tests for that before showing or hiding
    // the block.
    QWidget* optionsWidget = nullptr;
    if (options.nameFormat || options.detailLevel) {
        optionsWidget = new QWidget(card);
        optionsWidget->setObjectName(QStringLiteral("seccionOptions"));
        optionsWidget->setStyleSheet(QStringLiteral("QWidget#seccionOptions { background: transparent; }"));
        auto* grid = new QVBoxLayout(optionsWidget);
        grid->setContentsMargins(0, 4, 0, 0);
        grid->setSpacing(6);
        // Captures by reference, which holds because it is called only inside this block. The
        // combos arrive without a parent and are given one here. The shared minimum caption width
        // of 110 lines up the combos of successive rows.
        const auto addRow = [&](const QString& caption, QComboBox* combo) {
            auto* row = new QHBoxLayout;
            QLabel* label = captionLabel(caption, optionsWidget);
            label->setMinimumWidth(110);
            row->addWidget(label);
            combo->setParent(optionsWidget);
            row->addWidget(combo, 1);
            grid->addLayout(row);
        };
        // The student list's format is the starting value, so a further section with options would
        // edit that same field unless it gets its own branch here.
        NameFormat ExportChoices::*field = &ExportChoices::formatoNombreAlumnos;
        QString comboName = QStringLiteral("formatoNombreAlumnos");
        if (section == RegisterSection::asistencias) {
            field = &ExportChoices::formatoNombreAsistencias;
            comboName = QStringLiteral("formatoNombreAsistencias");
        } else if (section == RegisterSection::evaluacion) {
            field = &ExportChoices::formatoNombreEvaluacion;
            comboName = QStringLiteral("formatoNombreEvaluacion");
        }
        addRow(QStringLiteral("Formato de nombre:"), _nameFormatCombo(field, comboName));
        if (section == RegisterSection::alumnos) {
            auto* curp = new QCheckBox(QStringLiteral("Incluir CURP"), optionsWidget);
            curp->setObjectName(QStringLiteral("incluirCurpCheck"));
            curp->setCursor(Qt::PointingHandCursor);
            curp->setStyleSheet(QStringLiteral("QCheckBox { font-size: 12px; background: transparent; }"));
            curp->setChecked(_choices.incluirCurp);
            // toggled is enough for this box, because _refresh never sets it and the initial
            // setChecked runs before the connection exists.
            connect(curp, &QCheckBox::toggled, this,
                    [this](bool checked) { _choices.incluirCurp = checked; });
            grid->addWidget(curp);
        }
        if (options.detailLevel) {
            auto* nivel = new QComboBox;
            nivel->setObjectName(QStringLiteral("nivelDetalle"));
            addDropDownArrow(nivel);
            passWheelUnlessFocused(nivel);
            for (const NivelDetalle value :
                 {NivelDetalle::detallado, NivelDetalle::resumido, NivelDetalle::compacto})
                nivel->addItem(nivelDetalleLabel(value), int(value));
            nivel->setCurrentIndex(nivel->findData(int(_choices.nivelDetalle)));
            // The level goes through setNivelDetalle, which returns a whole new set of choices,
            // rather than being written to the field as the name formats are.
            connect(nivel, &QComboBox::currentIndexChanged, this, [this, nivel] {
                _choices = setNivelDetalle(_choices, NivelDetalle(nivel->currentData().toInt()));
            });
            addRow(QStringLiteral("Nivel de detalle:"), nivel);
        }
        layout->addWidget(optionsWidget);
    }
    // _refresh walks this hash, so a card left out of it would never follow the choices or be
    // locked during an export.
    m_sections.insert(section, {card, check, optionsWidget});
    return card;
}

// Builds one card per file format. Each radio button has its own card as parent, so Qt's automatic
// exclusivity, which works among siblings, does not link them. Only one appears chosen because
// _refresh checks the radio that matches _choices.formato and unchecks the others.
QWidget* ExportRegistroModal::_buildFormats() {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        makeStyledLabel(QStringLiteral("Formato de Archivo"), 15, true, QColor(0x212121), block));
    const struct {
        ExportFormat formato;
        QString text;
        QString icon;
        QString name;
    } choices[] = {
        {ExportFormat::excel, QStringLiteral("Excel (.xlsx)"), QStringLiteral("grid_on"),
         QStringLiteral("formatoExcel")},
        {ExportFormat::word, QStringLiteral("Word (.docx)"), QStringLiteral("description"),
         QStringLiteral("formatoWord")},
        {ExportFormat::pdf, QStringLiteral("PDF (.pdf)"), QStringLiteral("picture_as_pdf"),
         QStringLiteral("formatoPdf")},
    };
    for (const auto& choice : choices) {
        auto* card = new QFrame(block);
        card->setObjectName(QStringLiteral("formatoCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        auto* radio = new QRadioButton(choice.text, card);
        radio->setObjectName(choice.name);
        radio->setCursor(Qt::PointingHandCursor);
        radio->setIcon(materialIcon(choice.icon, QColor(0x616161), 20));
        radio->setStyleSheet(QStringLiteral("QRadioButton { font-size: 14px; background: transparent; }"));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(radio, 0, Qt::AlignLeft);
        // Excel gets no note label, and its null pointer is stored as such in m_formats; _refresh
        // skips it.
        QLabel* note = nullptr;
        if (choice.formato != ExportFormat::excel) {
            note = new QLabel(card);
            note->setObjectName(choice.name + QStringLiteral("Nota"));
            note->setContentsMargins(26, 0, 0, 0);
            texts->addWidget(note);
        }
        row->addLayout(texts, 1);
        // A copy for the lambda to keep: `choice` refers to the local table, which is gone by the
        // time a radio is clicked.
        const ExportFormat formato = choice.formato;
        // The refresh is needed even for a plain change of format, since it is what unchecks the
        // radio chosen before.
        connect(radio, &QRadioButton::clicked, this, [this, formato] {
            _choices = chooseFormat(_choices, formato);
            _refresh();
        });
        m_formats.insert(formato, {radio, note});
        layout->addWidget(card);
    }
    return block;
}

// Builds the row below the scroll area, so that both buttons stay visible while the content
// scrolls. m_cancelar and m_guardar are kept because _refresh locks them during an export.
QWidget* ExportRegistroModal::_buildActions() {
    const QColor primary = m_scope.theme().primary;
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(24, 12, 24, 16);
    layout->setSpacing(12);
    m_cancelar = makeButton(QStringLiteral("Cancelar"), StyleRole::GreyText, {}, bar);
    m_cancelar->setObjectName(QStringLiteral("cancelarButton"));
    m_cancelar->setAutoDefault(false);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_cancelar);
    layout->addStretch();
    // The spinner takes the icon's place while a file is produced.
    m_guardar = new BusyButton(QStringLiteral("Guardar Reporte"), 18, bar);
    m_guardar->setObjectName(QStringLiteral("guardarReporteButton"));
    m_guardar->spinner()->setObjectName(QStringLiteral("generandoSpinner"));
    m_guardar->setIcon(materialIcon(QStringLiteral("table_chart"), Qt::white, 20));
    m_guardar->setIconSize(QSize(20, 20));
    m_guardar->setMinimumWidth(190);
    m_guardar->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: none; border-radius: 10px; "
                       "padding: 12px 18px; font-size: 14px; font-weight: bold; }"
                       "QPushButton:disabled { background: %2; color: #FFFFFF; }")
            .arg(primary.name(), withAlpha(primary, 0.45).name(QColor::HexArgb)));
    connect(m_guardar, &QPushButton::clicked, this, &ExportRegistroModal::_generarRegistro);
    layout->addWidget(m_guardar);
    return bar;
}

// Handing the event on to QDialog lets the label still process its own resize.
bool ExportRegistroModal::eventFilter(QObject* watched, QEvent* event) {
    // The folder path is cut to the label's width, which is known only once it is laid out.
    if (watched == m_carpeta && event->type() == QEvent::Resize)
        _refreshFolderText();
    return QDialog::eventFilter(watched, event);
}

// Sets the range and its "ends today" flag together; the note under the period depends on the
// flag, so the two must change as a pair.
void ExportRegistroModal::_loadDefaultDates() {
    const DefaultPeriod period =
        defaultRegisterPeriod(m_scope.get<CalendarioProvider>(), m_trimestre, m_today);
    _rango = period.range;
    _rangoEndsToday = period.endsToday;
}

// Cancelling the picker leaves the period as it was. A picked range clears the flag, even if it
// happens to end today, so the note about the default period disappears.
void ExportRegistroModal::_seleccionarRangos() {
    const std::optional<std::pair<QDate, QDate>> picked =
        m_scope.dialogs().pickDateRange(this, _rango, QDate(2020, 1, 1), QDate(2100, 1, 1));
    if (!picked)
        return;
    _rango = *picked;
    _rangoEndsToday = false;
    _refresh();
}

// Opens at the folder chosen before, or at the default register folder the first time. A cancelled
// or refused folder returns nothing and keeps the earlier choice.
void ExportRegistroModal::_seleccionarCarpeta() {
    const std::optional<QString> chosen =
        chooseExportFolder(m_scope, this, _carpetaDestino.value_or(defaultRegisterFolder()));
    if (!chosen)
        return;
    _carpetaDestino = *chosen;
    _refresh();
}

// setSection returns the new choices, and the refresh then sets the tick boxes, the formats and
// the save button from them, so the result shown is the rule's and not simply the click's.
void ExportRegistroModal::_setSection(RegisterSection section, bool incluir) {
    _choices = setSection(_choices, section, incluir);
    _refresh();
}

void ExportRegistroModal::_generarRegistro() {
    // The same test that enables the button, repeated here so that a second call during an export
    // does nothing. _rango is dereferenced below without another check, so canGenerate must keep
    // answering false when there is no period.
    if (!canGenerate(_choices, _isGenerating, _rango.has_value()))
        return;
    // Set before the refresh and before the export starts: the refresh reads it to lock the
    // buttons and show the spinner.
    _isGenerating = true;
    _refresh();
    const RegisterHolders holders{m_scope.get<AlumnoProvider>(),          m_scope.get<AsistenciaProvider>(),
                                  m_scope.get<RasgoEvaluacionProvider>(), m_scope.get<EvidenciaProvider>(),
                                  m_scope.get<CalificacionProvider>(),    m_scope.get<GrupoProvider>(),
                                  m_scope.get<CentroTrabajoProvider>(),   m_scope.services().preferences,
                                  m_scope.get<CalendarioProvider>()};
    RegisterExportRequest request;
    request.grupoId = m_grupoId;
    request.grupoNombre = m_grupoNombre;
    request.trimestre = m_trimestre;
    // A copy taken at this moment. The name format, CURP and detail controls are not locked during
    // the export, and changing them then alters _choices but not this request.
    request.choices = _choices;
    request.rango = RegisterPeriod{_rango->first, _rango->second};
    request.carpeta = _carpetaDestino.value_or(QString());
    request.today = m_today;
    // Dropped when the dialog was closed meanwhile.
    QCoro::connect(m_scope.services().exporter.exportRegister(holders, request), this,
                   [this](const RegisterExportResult& result) { _terminar(result); });
}

// Runs once the export ends. A failure leaves the dialog open with the choices intact, so the
// teacher can try again; a success closes it.
void ExportRegistroModal::_terminar(const RegisterExportResult& result) {
    // Cleared before the refresh on the failure path; otherwise the dialog would stay locked with
    // its spinner running.
    _isGenerating = false;
    if (!result.ok()) {
        qWarning() << "Error al exportar:" << result.writerError;
        _refresh();
        // The writer's sentence says why (a full disk, a folder that cannot be written), so the
        // teacher knows what to fix; the store's own text stays in the log.
        m_scope.snackBar().showMessage(result.errorSentence(), SnackKind::Error, 4000);
        return;
    }
    // filePath is read only after ok() has held. The folder in the message comes from the file
    // written, so it is right even when no folder was chosen in the dialog.
    const QString folder = QFileInfo(*result.filePath).absolutePath();
    showSavedInFolder(m_scope.snackBar(), m_scope.dialogs(),
                      QStringLiteral("Registro generado con éxito en: ") + folder, folder);
    // Closing also schedules the dialog's deletion, so it comes last, and no refresh is needed on
    // this path.
    accept();
}

// The tooltip holds the full text, while the label shows what fits its present width. Cutting in
// the middle keeps both ends of a path readable: its root and its last folder.
void ExportRegistroModal::_refreshFolderText() {
    if (!m_carpeta)
        return;
    const QString text = destinationText(_carpetaDestino);
    m_carpeta->setToolTip(text);
    m_carpeta->setText(m_carpeta->fontMetrics().elidedText(text, Qt::ElideMiddle, m_carpeta->width()));
}

// Repaints from the state and changes none of it, so it can be called at any time after
// construction and repeated without harm. Code that changes the period, folder, sections, format
// or busy flag has to call it afterwards.
void ExportRegistroModal::_refresh() {
    m_periodo->setText(periodText(_rango));
    m_periodoNota->setText(periodNote(_rangoEndsToday));
    m_periodoNota->setVisible(_rangoEndsToday);
    _refreshFolderText();
    for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it) {
        const bool incluido = isSectionIncluded(_choices, it.key());
        it->check->setChecked(incluido);
        it->check->setEnabled(!_isGenerating);
        it->frame->setProperty("incluido", incluido);
        // Qt does not re-evaluate style sheet selectors when a dynamic property changes, so
        // without this the card would keep its old colours.
        repolish(it->frame);
        if (it->options)
            it->options->setVisible(incluido);
    }
    for (auto it = m_formats.cbegin(); it != m_formats.cend(); ++it) {
        const bool disponible = isFormatAvailable(_choices, it.key());
        it->radio->setChecked(_choices.formato == it.key());
        // Two separate reasons lock a format: the choices rule it out, or an export is running.
        // Only the first marks the card as unavailable below, so cards do not change colour during
        // an export.
        it->radio->setEnabled(disponible && !_isGenerating);
        // Relies on the radio being a direct child of its card; a wrapper widget between them
        // would receive the properties instead.
        auto* card = it->radio->parentWidget();
        card->setProperty("elegido", _choices.formato == it.key());
        card->setProperty("disponible", disponible);
        repolish(card);
        if (it->note) {
            it->note->setText(formatNote(_choices, it.key()));
            // Grey for an ordinary remark, red when the format cannot be used with the present
            // choices.
            it->note->setStyleSheet(
                QStringLiteral("font-size: 12px; background: transparent; color: %1;")
                    .arg(disponible ? QStringLiteral("#757575") : QStringLiteral("#E57373")));
        }
    }
    m_cancelar->setEnabled(!_isGenerating);
    // setBusy enables the button itself; whether the choices allow a file decides after it.
    m_guardar->setBusy(_isGenerating, QStringLiteral("Generando..."));
    m_guardar->setEnabled(canGenerate(_choices, _isGenerating, _rango.has_value()));
}

} // namespace tavoru

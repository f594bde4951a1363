/*
 * Shows the students read from a class list file in an editable table and adds the accepted ones
 * to a group. _plan reads the file into m_plan and fills the table; it runs at the start and again
 * when the sheet or the name option changes, which discards earlier corrections. Corrections to
 * names or gender are written into m_plan.preview and pass through _review, which assesses the
 * rows again and redraws their status. _import hands that same preview to the service. Table row i
 * stands for preview row i throughout, so the table must not be sorted.
 */
#include "ImportarAlumnosDialog.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "ColumnFit.h"
#include "CountText.h"
#include "SnackBar.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace tavoru {

namespace {

// The order counts: the width loops run from kFila up to kEstado, and the width lists hold seven
// entries in this order. A new column needs an entry in each list, and kEstado has to stay last
// before kColumnCount.
enum Column { kFila, kPaterno, kMaterno, kNombres, kGenero, kEdad, kCurp, kEstado, kColumnCount };

const QColor kGreen(0x2E7D32);
const QColor kRed(0xC62828);
const QColor kOrange(0xE65100);
const QColor kText(0x212121);
const QColor kGreyText(0x9E9E9E);
const QColor kSkippedBackground(0xF5F5F5);

QString alumnosCount(int count) {
    return countText(count, QStringLiteral("alumno"), QStringLiteral("alumnos"));
}

// Despite its name it returns either kind of text: with blocking true the reasons that leave the
// row out, with false the mere warnings. The result is empty when the row has no problem of that
// kind.
QString blockingTexts(const ImportRow& row, bool blocking) {
    QStringList texts;
    for (const ImportProblem& problem : row.problems) {
        if (problem.blocking == blocking)
            texts.append(problem.text);
    }
    return texts.join(QLatin1Char(' '));
}

QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

ImportarAlumnosDialog::ImportarAlumnosDialog(AppScope& scope, const QString& grupoId, const QString& path,
                                             QWidget* parent)
    : QDialog(parent)
    , m_scope(scope)
    , m_service(scope.get<AlumnoProvider>())
    , m_grupoId(grupoId)
    , m_path(path)
    , m_totals(nullptr)
    , m_sheetLabel(nullptr)
    , m_sheet(new QComboBox(this))
    , m_tipoOracion(new QCheckBox(QStringLiteral("Pasar nombres en mayúsculas a Tipo oración"), this))
    , m_table(new QTableWidget(this))
    , m_message(nullptr)
    , m_importButton(nullptr) {
    setObjectName(QStringLiteral("importarAlumnosDialog"));
    setWindowTitle(QStringLiteral("Importar alumnos"));
    setSizeGripEnabled(true);
    setMinimumSize(640, 420);
    resize(960, 620);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);

    layout->addWidget(makeStyledLabel(QStringLiteral("Importar alumnos"), 20, true, kText, this));
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(12);
    QLabel* file = makeStyledLabel(QFileInfo(path).fileName(), 14, true, QColor(0x424242), this);
    file->setObjectName(QStringLiteral("importarArchivo"));
    m_totals = makeStyledLabel(QString(), 14, false, QColor(0x616161), this);
    m_totals->setObjectName(QStringLiteral("importarTotales"));
    headerRow->addWidget(file);
    headerRow->addWidget(m_totals, 1);
    layout->addLayout(headerRow);

    auto* optionsRow = new QHBoxLayout;
    optionsRow->setSpacing(8);
    m_sheetLabel = makeStyledLabel(QStringLiteral("Hoja:"), 14, false, QColor(0x424242), this);
    m_sheet->setObjectName(QStringLiteral("importarHoja"));
    m_sheet->setMinimumWidth(180);
    addDropDownArrow(m_sheet);
    m_tipoOracion->setObjectName(QStringLiteral("importarTipoOracion"));
    m_tipoOracion->setCursor(Qt::PointingHandCursor);
    optionsRow->addWidget(m_sheetLabel);
    optionsRow->addWidget(m_sheet);
    optionsRow->addSpacing(16);
    optionsRow->addWidget(m_tipoOracion);
    optionsRow->addStretch(1);
    layout->addLayout(optionsRow);

    m_hint = makeStyledLabel(QStringLiteral("Corrige los nombres o elige el género en la tabla antes de "
                                            "importar. Las filas en gris no se agregarán."),
                             13, false, QColor(0x757575), this);
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    m_table->setObjectName(QStringLiteral("importarTabla"));
    m_table->setColumnCount(kColumnCount);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Fila"), QStringLiteral("Apellido paterno"),
                                        QStringLiteral("Apellido materno"), QStringLiteral("Nombre(s)"),
                                        QStringLiteral("Género"), QStringLiteral("Edad"),
                                        QStringLiteral("CURP"), QStringLiteral("Estado")});
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(34);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The reasons a row is left out can be long: they wrap inside their column.
    m_table->setWordWrap(true);
    m_table->setStyleSheet(QStringLiteral(
        "QTableWidget { border: 1px solid #E0E0E0; border-radius: 8px; gridline-color: #EEEEEE;"
        " font-size: 13px; }"
        "QTableWidget::item { padding: 3px 4px; }"
        "QHeaderView::section { background: #FAFAFA; color: #424242; font-weight: bold; border: none;"
        " border-bottom: 1px solid #E0E0E0; padding: 6px 8px; }"
        "QTableWidget QLineEdit { border-radius: 0; padding: 0 4px; border: 1px solid #BDBDBD; }"));
    layout->addWidget(m_table, 1);

    m_message = makeStyledLabel(QString(), 14, false, kRed, this);
    m_message->setObjectName(QStringLiteral("importarMensaje"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->hide();
    layout->addWidget(m_message);
    m_layout = layout;

    m_importButton =
        addDialogActions(this, layout, QString(), StyleRole::Primary, QStringLiteral("importarButton"));
    connect(m_importButton, &QPushButton::clicked, this, &ImportarAlumnosDialog::_import);
    connect(m_table, &QTableWidget::cellChanged, this, &ImportarAlumnosDialog::_nameEdited);
    // The status column takes the width the others leave, so its rows are fitted again whenever the
    // table or a column changes width (the first time when the dialog is shown).
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { _fitTableLater(); });
    m_table->viewport()->installEventFilter(this);
    connect(m_sheet, &QComboBox::currentTextChanged, this, [this] { _plan(); });
    connect(m_tipoOracion, &QCheckBox::toggled, this, [this] { _plan(); });
    // Has to come last: it uses the message, the layout pointer and the import button, which are
    // set up above.
    _plan();
}

void ImportarAlumnosDialog::_plan() {
    // Read before the combo box is refilled below. On the first run the box has no entries, so the
    // name is empty.
    const QString sheetName = m_sheet->currentText();
    ImportOptions options;
    options.tipoOracion = m_tipoOracion->isChecked();
    _showMessage(QString());
    try {
        m_plan = m_service.plan(m_path, m_grupoId, sheetName, options);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Class list import:" << QString::fromUtf8(error.what());
        // The whole plan is replaced, so no rows of an earlier reading stay in the table or can be
        // imported beside the error.
        m_plan = AlumnoImportPlan();
        m_plan.preview.error = QStringLiteral("No se pudieron leer los alumnos del grupo.");
    }
    // A copy of the group's students, against which _review checks corrected rows until the next
    // plan.
    m_existing.clear();
    for (const Alumno& alumno : m_scope.get<AlumnoProvider>().alumnos()) {
        if (alumno.grupoId() == m_grupoId)
            m_existing.append(alumno);
    }

    {
        // Clearing and refilling the box would emit currentTextChanged and start _plan again from
        // within itself.
        const QSignalBlocker blocker(m_sheet);
        m_sheet->clear();
        m_sheet->addItems(m_plan.sheetNames);
        m_sheet->setCurrentText(m_plan.sheetName);
    }
    const bool severalSheets = m_plan.sheetNames.size() > 1;
    m_sheet->setVisible(severalSheets);
    m_sheetLabel->setVisible(severalSheets);
    if (!m_plan.ok())
        _showMessage(m_plan.preview.error);
    // A file that cannot be read shows only why, at the top, with nothing to correct below it.
    m_table->setVisible(m_plan.ok());
    m_hint->setVisible(m_plan.ok());
    m_tipoOracion->setVisible(m_plan.ok());
    // While the table is hidden the message takes the free height and, being aligned to the top,
    // sits right under the header.
    m_layout->setStretchFactor(m_message, m_plan.ok() ? 0 : 1);
    _fillTable();
}

void ImportarAlumnosDialog::_fillTable() {
    // Setting items emits cellChanged; unblocked, _nameEdited would run on a half-filled row and
    // read name items that do not exist yet.
    const QSignalBlocker blocker(m_table);
    const QList<ImportRow>& rows = m_plan.preview.rows;
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Alumno& alumno = rows.at(i).alumno;
        QTableWidgetItem* fila = readOnlyItem(QString::number(rows.at(i).rowNumber));
        fila->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, kFila, fila);
        m_table->setItem(i, kPaterno, new QTableWidgetItem(alumno.apellidoPaterno()));
        m_table->setItem(i, kMaterno, new QTableWidgetItem(alumno.apellidoMaterno().value_or(QString())));
        m_table->setItem(i, kNombres, new QTableWidgetItem(alumno.nombres()));
        auto* genero = new QComboBox(m_table);
        genero->setObjectName(QStringLiteral("importarGenero"));
        genero->addItem(QStringLiteral("Elegir…"), QString());
        genero->addItem(QStringLiteral("Femenino"), QStringLiteral("Femenino"));
        genero->addItem(QStringLiteral("Masculino"), QStringLiteral("Masculino"));
        // findData gives -1 for a gender that is not among the entries, and max turns that into 0,
        // the "Elegir…" entry. The index is set before the signal is connected, so filling the
        // table does not count as a choice.
        genero->setCurrentIndex(std::max(0, genero->findData(alumno.genero())));
        genero->setStyleSheet(QStringLiteral(
            "QComboBox { border: none; border-radius: 0; padding: 2px 22px 2px 8px; background: transparent;"
            " font-size: 13px; }"
            "QTableWidget::item { padding: 3px 4px; }"));
        addDropDownArrow(genero);
        passWheelUnlessFocused(genero);
        // The captured index stays right because a new plan makes new boxes. _review leaves the
        // boxes alone, so the one sending the signal is not destroyed meanwhile.
        connect(genero, &QComboBox::currentIndexChanged, this,
                [this, i, genero] { _generoChosen(i, genero->currentData().toString()); });
        m_table->setCellWidget(i, kGenero, genero);
        QTableWidgetItem* edad = readOnlyItem(alumno.edad() ? QString::number(*alumno.edad()) : QString());
        edad->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, kEdad, edad);
        m_table->setItem(i, kCurp, readOnlyItem(alumno.curp().value_or(QString())));
        // The status item must exist before _showRowStatus, which uses it without a test.
        m_table->setItem(i, kEstado, readOnlyItem(QString()));
        _showRowStatus(i);
    }
    m_table->resizeColumnsToContents();
    // Every column wide enough for its usual content and no wider, so the status keeps most of the
    // width; longer names are shown whole while edited.
    const int minWidths[] = {44, 110, 110, 130, 124, 48, 64};
    const int maxWidths[] = {60, 170, 170, 210, 124, 60, 180};
    m_naturalWidths.clear();
    // Example for the paternal surname, limited to 110 to 170: a measured 95 becomes 103 and is
    // raised to 110, 150 becomes 158 and stays, 200 becomes 208 and is cut to 170. Gender has 124
    // as both limits and so a fixed natural width.
    for (int column = kFila; column < kEstado; ++column)
        m_naturalWidths.append(
            std::clamp(m_table->columnWidth(column) + 8, minWidths[column], maxWidths[column]));
    // Columns first, then rows: the height of a wrapped text depends on the width of its column.
    _fitColumns();
    m_table->resizeRowsToContents();
    _showTotals();
}

void ImportarAlumnosDialog::_fitColumns() {
    // A narrow dialog squeezes the names before the reasons a row is left out.
    static const QList<int> narrowest{40, 90, 90, 100, 110, 44, 64};
    constexpr int kEstadoMinimum = 240;
    const QList<int> widths =
        fitColumnWidths(m_naturalWidths, narrowest, kEstadoMinimum, m_table->viewport()->width());
    // The status column is left out because the header stretches it over the remainder. The bound
    // also covers a result with fewer widths than columns.
    for (int column = kFila; column < std::min(int(kEstado), int(widths.size())); ++column)
        m_table->setColumnWidth(column, widths.at(column));
}

void ImportarAlumnosDialog::_review() {
    // The whole list is assessed anew, not just the corrected row. The result must keep the number
    // and order of the rows, because the table is updated in place by index.
    m_plan.preview.rows = reviewImportRows(m_plan.preview.rows, m_existing);
    // Without the blocker setText would emit cellChanged, and _nameEdited would call this method
    // again.
    const QSignalBlocker blocker(m_table);
    for (int i = 0; i < m_plan.preview.rows.size(); ++i) {
        const Alumno& alumno = m_plan.preview.rows.at(i).alumno;
        // The tidied names, as they will be stored.
        m_table->item(i, kPaterno)->setText(alumno.apellidoPaterno());
        m_table->item(i, kMaterno)->setText(alumno.apellidoMaterno().value_or(QString()));
        m_table->item(i, kNombres)->setText(alumno.nombres());
        _showRowStatus(i);
    }
    m_table->resizeRowsToContents();
    _showTotals();
}

void ImportarAlumnosDialog::_showRowStatus(int index) {
    const ImportRow& row = m_plan.preview.rows.at(index);
    QTableWidgetItem* estado = m_table->item(index, kEstado);
    const QString warnings = blockingTexts(row, false);
    // Being left out outranks a warning: a row with both kinds of problem shows only the blocking
    // reasons in its status cell.
    if (!row.willCreate()) {
        estado->setText(QStringLiteral("Se omite: ") + blockingTexts(row, true));
        estado->setForeground(kRed);
    } else if (!warnings.isEmpty()) {
        estado->setText(QStringLiteral("Se agrega. ") + warnings);
        estado->setForeground(kOrange);
    } else {
        estado->setText(QStringLiteral("Se agrega"));
        estado->setForeground(kGreen);
    }
    estado->setToolTip(row.problemTexts().join(QLatin1Char('\n')));
    const bool skipped = !row.willCreate();
    for (int column = kFila; column < kColumnCount; ++column) {
        // The gender column has a combo box and no item, so it is passed over. An empty brush
        // takes back the grey of a row that is accepted again after a correction.
        if (QTableWidgetItem* item = m_table->item(index, column)) {
            item->setBackground(skipped ? QBrush(kSkippedBackground) : QBrush());
            if (column != kEstado)
                item->setForeground(skipped ? kGreyText : kText);
        }
    }
}

bool ImportarAlumnosDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        _fitTableLater();
    return QDialog::eventFilter(watched, event);
}

void ImportarAlumnosDialog::_fitTableLater() {
    // Dragging the window edge resizes both the viewport and the stretched status column, so
    // requests come in bursts; they are merged into one pass.
    if (m_rowFitPending)
        return;
    m_rowFitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before fitting, because _fitColumns may itself change widths and ask for
            // another pass. This comes to rest when a pass sets the widths the columns already
            // have, as that emits no sectionResized.
            m_rowFitPending = false;
            _fitColumns();
            m_table->resizeRowsToContents();
        },
        Qt::QueuedConnection);
}

void ImportarAlumnosDialog::_showTotals() {
    const ImportPreview& preview = m_plan.preview;
    const int toCreate = preview.toCreate();
    const int toSkip = preview.toSkip();
    m_totals->setVisible(preview.ok());
    // Exactly 1 takes the singular and 0 the plural, for the added and the skipped count
    // separately. The first arg call fills %1 and %2 together, the next two fill %3 and %4.
    m_totals->setText(QStringLiteral("%1 %2 · %3 %4")
                          .arg(alumnosCount(toCreate),
                               toCreate == 1 ? QStringLiteral("se agregará") : QStringLiteral("se agregarán"))
                          .arg(toSkip)
                          .arg(toSkip == 1 ? QStringLiteral("se omitirá") : QStringLiteral("se omitirán")));
    m_importButton->setText(QStringLiteral("Importar ") + alumnosCount(toCreate));
    m_importButton->setEnabled(preview.ok() && toCreate > 0);
}

void ImportarAlumnosDialog::_showMessage(const QString& text) {
    m_message->setText(text);
    // An empty text hides the label, so that it takes no space in the layout.
    m_message->setVisible(!text.isEmpty());
}

void ImportarAlumnosDialog::_nameEdited(int tableRow, int column) {
    // Only names are corrected through cells; a gender arrives through _generoChosen.
    if (column != kPaterno && column != kMaterno && column != kNombres)
        return;
    ImportRow& row = m_plan.preview.rows[tableRow];
    const Alumno& a = row.alumno;
    const QString paterno = m_table->item(tableRow, kPaterno)->text();
    const QString materno = m_table->item(tableRow, kMaterno)->text();
    // The new student takes the three names from the table and the rest from the old one, which a
    // still refers to until the assignment. An emptied maternal surname becomes nullopt instead of
    // an empty string.
    row.alumno =
        Alumno(a.id(), a.grupoId(), a.matricula(), paterno,
               materno.isEmpty() ? std::nullopt : std::optional<QString>(materno),
               m_table->item(tableRow, kNombres)->text(), a.genero(), a.edad(), a.observaciones(), a.curp());
    _review();
}

void ImportarAlumnosDialog::_generoChosen(int index, const QString& genero) {
    ImportRow& row = m_plan.preview.rows[index];
    const Alumno& a = row.alumno;
    // Going back to "Elegir…" passes an empty text, so a chosen gender can also be taken back.
    row.alumno = Alumno(a.id(), a.grupoId(), a.matricula(), a.apellidoPaterno(), a.apellidoMaterno(),
                        a.nombres(), genero, a.edad(), a.observaciones(), a.curp());
    _review();
}

void ImportarAlumnosDialog::_import() {
    AlumnoImportResult result;
    try {
        result = m_service.commit(m_plan.preview);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Class list import:" << QString::fromUtf8(error.what());
        _showMessage(
            QStringLiteral("No se pudieron guardar los alumnos; no se agregó ninguno. Inténtalo de nuevo."));
        // The dialog stays open with the corrected rows, so the user can try again without
        // repeating the work.
        return;
    }
    const int added = int(result.added.size());
    const int skipped = int(result.skipped.size());
    // The outcome goes to the snack bar because accept() closes the dialog, and m_message with it.
    m_scope.snackBar().showMessage(
        QStringLiteral("%1 %2; %3 %4.")
            .arg(added == 1 ? QStringLiteral("Se agregó") : QStringLiteral("Se agregaron"),
                 alumnosCount(added),
                 skipped == 1 ? QStringLiteral("se omitió") : QStringLiteral("se omitieron"))
            .arg(skipped),
        SnackKind::Success);
    accept();
}

} // namespace tavoru

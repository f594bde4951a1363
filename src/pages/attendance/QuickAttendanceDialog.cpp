/*
 * Lets the user set one attendance state per student of a group for a single day and saves them
 * together. The constructor copies the group's students and their stored states into m_rows, then
 * builds one widget row for each entry. Clicks and keys both end in _setEstado, which changes a
 * row's state and repaints its button, and in _setCurrent, which moves the highlight. Until
 * _guardarCambios runs, the edits live only in m_rows. Saving reloads the month, merges the rows
 * into it and closes the dialog only when that succeeded.
 */
#include "QuickAttendanceDialog.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AppThemeData.h"
#include "AsistenciaProvider.h"
#include "AttendanceMarks.h"
#include "AttendanceStateStyle.h"
#include "Icons.h"
#include "SnackBar.h"
#include "Uuid.h"
#include "Widgets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// One colour gives the text, the border and, at 12% opacity, the fill. The fill needs the HexArgb
// form because the default name() drops the alpha and would paint the button solid.
QString boxStyle(const QColor& color) {
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1.5px solid %1; border-radius: 8px; "
               "font-size: 16px; font-weight: bold; }")
        .arg(color.name(), withAlpha(color, 0.12).name(QColor::HexArgb));
}

} // namespace

// The order of the steps matters: m_rows is filled first, since _buildRow works on its entries by
// index, and the scroll area must hold its list before the first _setCurrent, which lays that list
// out and scrolls it.
QuickAttendanceDialog::QuickAttendanceDialog(AppScope& scope, Grupo grupo, QDate fecha, QWidget* parent)
    : QDialog(parent)
    , m_scope(scope)
    , m_grupo(std::move(grupo))
    , m_fecha(fecha) {
    setObjectName(QStringLiteral("quickAttendanceDialog"));
    // The dialog deletes itself once closed, so it has to be created with new, and callers must
    // not keep using the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pase de Lista Rápido"));
    setFixedWidth(500);
    setMaximumHeight(600);
    // The dialog itself must be able to hold the focus, because keyPressEvent is where the
    // shortcuts are handled. The buttons and the list refuse focus for the same reason: a focused
    // button would take Space as a click.
    setFocusPolicy(Qt::StrongFocus);

    const MapaAsistencias stored = m_scope.get<AsistenciaProvider>().getMapaAsistencias();
    for (const Alumno& alumno : m_scope.get<AlumnoProvider>().alumnos()) {
        if (alumno.grupoId() != m_grupo.id())
            continue;
        // A student with no mark for the day starts as presente, and since saving sends every row,
        // an untouched row is submitted as presente too.
        const Asistencia* mark = markOn(stored, alumno.id(), m_fecha);
        // The two widget pointers stay null until _buildRow sets them; _setEstado and _setCurrent
        // dereference them, so neither may be called for a row before it is built.
        m_rows.append({alumno, mark ? mark->estado() : EstadoAsistencia::presente, nullptr, nullptr});
    }

    const QColor primary = m_scope.theme().primary;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* sheet = new QFrame(this);
    sheet->setObjectName(QStringLiteral("quickAttendanceSheet"));
    // The highlight is chosen by the row's dynamic property "current". Other rows carry a
    // transparent border of the same 3 px, so their contents do not shift sideways when the
    // highlight moves.
    sheet->setStyleSheet(
        QStringLiteral("QFrame#quickAttendanceSheet { background: #FFFFFF; border-radius: 16px; }"
                       "QFrame#alumnoRow { background: transparent; border-left: 3px solid transparent; }"
                       "QFrame#alumnoRow[current=\"true\"] { background: %1; border-left: 3px solid %2; }")
            .arg(withAlpha(primary, 0.08).name(QColor::HexArgb), primary.name()));
    outer->addWidget(sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_buildHeader());

    auto* legend = new QFrame(sheet);
    legend->setObjectName(QStringLiteral("legendBand"));
    legend->setStyleSheet(QStringLiteral("QFrame#legendBand { background: #FAFAFA; }"));
    auto* legendLayout = new QHBoxLayout(legend);
    legendLayout->setContentsMargins(16, 10, 16, 10);
    legendLayout->addStretch();
    for (const EstadoAsistencia estado : kEstadosAsistencia) {
        legendLayout->addWidget(_modalLegend(estado));
        legendLayout->addStretch();
    }
    layout->addWidget(legend);
    layout->addWidget(makeDivider(sheet));

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("alumnoList"));
    list->setStyleSheet(QStringLiteral("QWidget#alumnoList { background: #FFFFFF; }"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // Dividers go between rows only, so three students give two dividers and an empty group gives
    // none.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            listLayout->addWidget(makeDivider(list));
        listLayout->addWidget(_buildRow(i));
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows
    // apart.
    listLayout->addStretch();
    m_scroll = new QScrollArea(sheet);
    m_scroll->setObjectName(QStringLiteral("alumnoScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog takes the keys; the list only scrolls to follow the current student.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area becomes the owner of the list here, and _setCurrent later reaches the list's
    // layout through it.
    m_scroll->setWidget(list);
    // Only the list has a stretch factor, so it absorbs changes in height while the header, legend
    // and footer keep theirs.
    layout->addWidget(m_scroll, 1);
    layout->addWidget(makeDivider(sheet));

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(8);
    m_error = new QLabel(sheet);
    m_error->setObjectName(QStringLiteral("quickAttendanceError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #D32F2F; font-size: 13px; font-weight: 600;"));
    m_error->hide();
    footer->addWidget(m_error);
    auto* guardar = new QPushButton(QStringLiteral("Guardar Pase de Lista"), sheet);
    guardar->setObjectName(QStringLiteral("guardarPaseButton"));
    // Push buttons inside a QDialog are auto-default unless told otherwise; this is turned off
    // because Enter is handled in keyPressEvent.
    guardar->setAutoDefault(false);
    guardar->setFocusPolicy(Qt::NoFocus);
    guardar->setCursor(Qt::PointingHandCursor);
    guardar->setIcon(materialIcon(QStringLiteral("save"), Qt::white, 20));
    guardar->setIconSize(QSize(20, 20));
    guardar->setToolTip(QStringLiteral("Guardar (tecla Enter)"));
    guardar->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: none; "
                                          "border-radius: 10px; padding: 14px; font-size: 15px; "
                                          "font-weight: bold; }")
                               .arg(primary.name()));
    connect(guardar, &QPushButton::clicked, this, &QuickAttendanceDialog::_guardarCambios);
    footer->addWidget(guardar);
    layout->addLayout(footer);

    // With no students m_current stays at -1, the value the key handling checks before it touches
    // a row.
    if (!m_rows.isEmpty())
        _setCurrent(0);
    // Rows of 61 px: as many as fit under 600 px, then the list scrolls.
    const int listHeight = std::min<int>(int(m_rows.size()) * 61, 330);
    // Three students give 183 px, six would give 366 and are held to 330, and an empty group still
    // gets the height of one row, 61.
    m_scroll->setMinimumHeight(std::max(listHeight, 61));
    setFocus();
}

// The band is created without a parent; adding it to the sheet's layout gives it one. Its top
// corners repeat the sheet's 16 px radius, as its own background would otherwise cover the
// rounding.
QWidget* QuickAttendanceDialog::_buildHeader() {
    const QColor primary = m_scope.theme().primary;
    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("quickAttendanceHeader"));
    band->setStyleSheet(
        QStringLiteral("QFrame#quickAttendanceHeader { background: %1; border-top-left-radius: "
                       "16px; border-top-right-radius: 16px; }")
            .arg(primary.name()));
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(20, 18, 12, 18);
    layout->setSpacing(14);
    layout->addWidget(makeIconLabel(QStringLiteral("co_present"), Qt::white, 28, band));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeStyledLabel(QStringLiteral("Pase de Lista Rápido"), 18, true, Qt::white, band));
    auto* subtitle = new QLabel(m_fecha.toString(QStringLiteral("d/M/yyyy")) + QStringLiteral(" — ") +
                                    m_grupo.nombreGenerado(),
                                band);
    subtitle->setObjectName(QStringLiteral("quickAttendanceSubtitle"));
    subtitle->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, 0.8); font-size: 13px; background: transparent;"));
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    auto* cerrar = new QToolButton(band);
    cerrar->setObjectName(QStringLiteral("cerrarButton"));
    setRole(cerrar, StyleRole::TopbarButton);
    cerrar->setFocusPolicy(Qt::NoFocus);
    cerrar->setIcon(materialIcon(QStringLiteral("close"), QColor(255, 255, 255, 204), 22));
    cerrar->setIconSize(QSize(22, 22));
    cerrar->setToolTip(QStringLiteral("Cerrar sin guardar (tecla Esc)"));
    cerrar->setCursor(Qt::PointingHandCursor);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(cerrar, 0, Qt::AlignTop);
    return band;
}

// The tooltip presents the style's letter as the key to press, so the letters of
// attendanceStateStyle and the keys accepted by estadoForKey have to stay in step.
QWidget* QuickAttendanceDialog::_modalLegend(EstadoAsistencia estado) {
    const AttendanceStateStyle style = attendanceStateStyle(estado);
    const QColor color = style.dialogLegendColor;
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("legend") + style.letter);
    item->setToolTip(QStringLiteral("%1 (tecla %2)").arg(style.label, style.letter));
    auto* layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* square = new QLabel(style.letter, item);
    square->setFixedSize(22, 22);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border: 1px solid %1; border-radius: 4px; "
                       "font-size: 11px; font-weight: bold;")
            .arg(color.name(), withAlpha(color, 0.12).name(QColor::HexArgb)));
    layout->addWidget(square);
    layout->addWidget(makeStyledLabel(style.label, 11, false, QColor(0x616161), item));
    return item;
}

// Builds the widgets for m_rows[index] and stores the frame and button back in that entry, which
// is how later state and highlight changes find them.
QFrame* QuickAttendanceDialog::_buildRow(int index) {
    Row& row = m_rows[index];
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("alumnoRow"));
    frame->setProperty("alumnoId", row.alumno.id());
    frame->setProperty("current", false);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(14);
    // Case is ignored, and any other value, an empty one included, gets the second badge.
    const bool femenino = row.alumno.genero().compare(QStringLiteral("femenino"), Qt::CaseInsensitive) == 0;
    layout->addWidget(femenino ? makeCircleBadge(QStringLiteral("face_retouching_natural"), QColor(0xD81B60),
                                                 QColor(0xFCE4EC), 36, 22, frame)
                               : makeCircleBadge(QStringLiteral("face"), QColor(0x1E88E5), QColor(0xE3F2FD),
                                                 36, 22, frame));
    auto* name = new QLabel(row.alumno.nombreCompleto(), frame);
    name->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 500; color: #212121; background: transparent; "
                       "border: none;"));
    layout->addWidget(name, 1);
    auto* box = new QPushButton(frame);
    box->setObjectName(QStringLiteral("estadoBox"));
    box->setFixedSize(44, 36);
    box->setAutoDefault(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setCursor(Qt::PointingHandCursor);
    // The handler keeps the index and looks the row up at click time, so it cycles from the state
    // the row has then, even if a key changed it. This relies on m_rows not being reordered or
    // shortened after construction. The clicked row also becomes current, so the keyboard carries
    // on from there.
    connect(box, &QPushButton::clicked, this, [this, index] {
        _setCurrent(index);
        _setEstado(index, next(m_rows[index].estado));
    });
    layout->addWidget(box);
    row.frame = frame;
    row.box = box;
    // Setting the state the row already has gives the button its first letter and colours; it must
    // follow the assignment of row.box, which _setEstado writes to.
    _setEstado(index, row.estado);
    return frame;
}

// Every state change goes through here, which keeps the stored state and the button's look in
// agreement. The index is not checked, so callers must pass a valid one.
void QuickAttendanceDialog::_setEstado(int index, EstadoAsistencia estado) {
    Row& row = m_rows[index];
    row.estado = estado;
    const AttendanceStateStyle style = attendanceStateStyle(estado);
    row.box->setText(style.letter);
    row.box->setProperty("estado", name(estado));
    row.box->setStyleSheet(boxStyle(style.dialogColor));
}

// An index outside the list is ignored and the highlight stays put. Callers can therefore pass
// m_current plus or minus one without checking for the ends.
void QuickAttendanceDialog::_setCurrent(int index) {
    if (index < 0 || index >= m_rows.size())
        return;
    // On the first call m_current is -1 and there is no earlier row to clear.
    if (m_current >= 0 && m_current < m_rows.size()) {
        m_rows[m_current].frame->setProperty("current", false);
        repolish(m_rows[m_current].frame);
    }
    m_current = index;
    m_rows[index].frame->setProperty("current", true);
    // Qt does not re-evaluate property selectors when a dynamic property changes, so without this
    // the row would keep its old look.
    repolish(m_rows[index].frame);
    // Rows get their places only when the list is laid out; ask for them before scrolling.
    m_scroll->widget()->layout()->activate();
    m_scroll->ensureWidgetVisible(m_rows[index].frame, 0, 0);
}

void QuickAttendanceDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        _guardarCambios();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        _setCurrent(m_current + (key == Qt::Key_Up ? -1 : 1));
        return;
    }
    // Space leaves the highlight where it is, so pressing it repeatedly cycles the same student.
    if (m_current >= 0 && key == Qt::Key_Space) {
        _setEstado(m_current, next(m_rows[m_current].estado));
        return;
    }
    // A state key also moves on to the next student, so a group can be marked with one key each.
    // With three rows, a key on index 1 marks it and moves to 2; a key on index 2 asks for 3,
    // which _setCurrent ignores, so another key marks the last student again.
    if (const std::optional<EstadoAsistencia> estado = estadoForKey(event->text());
        estado && m_current >= 0) {
        _setEstado(m_current, *estado);
        _setCurrent(m_current + 1);
        return;
    }
    // Keys not used above keep their QDialog behaviour, which is how Escape rejects the dialog.
    QDialog::keyPressEvent(event);
}

// Sends all rows, changed or not. Loading, merging and saving share one try block, so a failure in
// any of them leaves the dialog open with its states intact for another attempt.
void QuickAttendanceDialog::_guardarCambios() {
    AppScope& scope = m_scope;
    AsistenciaProvider& asistencias = scope.get<AsistenciaProvider>();
    const QString grupoId = m_grupo.id();
    QList<MarkChange> changes;
    for (const Row& row : m_rows)
        changes.append({row.alumno.id(), m_fecha, row.estado});
    try {
        // The day's stored marks, read now, so each student keeps their one mark of the day.
        asistencias.loadAsistencias(grupoId, m_fecha.year(), m_fecha.month());
        const QList<Asistencia> marks =
            marksToSave(grupoId, changes, asistencias.getMapaAsistencias(), [] { return newUuid(); });
        asistencias.saveAsistenciasChanges(marks, grupoId, m_fecha.year(), m_fecha.month());
    } catch (const std::exception& error) {
        qWarning() << "Roll call not saved:" << error.what();
        m_error->setText(QStringLiteral("No se pudo guardar el pase de lista. Inténtalo de nuevo."));
        m_error->show();
        return;
    }
    // Closing comes only after the save has returned. From here on the local scope reference is
    // used instead of the member, because accept() sets off the dialog's own deletion.
    accept();
    scope.snackBar().showMessage(QStringLiteral("Pase de lista guardado"), SnackKind::Success);
}

} // namespace tavoru

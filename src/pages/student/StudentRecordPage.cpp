/*
 * Shows one student's record as a column of cards and rebuilds it whole whenever a data holder
 * reports a change. Those signals meet in _scheduleReload(), which queues one _reload(); this
 * gathers a fresh record, builds a new content widget and puts it in the place of the old one. The
 * note editors are rebuilt too, so _reload() lifts unsaved text out of them first and hands it to
 * their successors. m_editors ties the steps together: _buildTrimestre() fills it and _reload()
 * reads and clears it.
 */
#include "StudentRecordPage.h"

#include "ObservacionEditor.h"
#include "ResponsiveRow.h"
#include "StudentRecordCards.h"

#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AsistenciaProvider.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "DashboardCard.h"
#include "EvidenciaProvider.h"
#include "Icons.h"
#include "Navigator.h"
#include "ObservacionProvider.h"
#include "ParentsReport.h"
#include "ParentsReportButton.h"
#include "RasgoEvaluacionProvider.h"
#include "RecordForm.h"
#include "Services.h"
#include "StudentReportGatherer.h"
#include "TopBar.h"
#include "Widgets.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavoru {

namespace {

constexpr int kMaxContentWidth = 1400;

// What a rebuilt editor gets back: the text typed and not saved, and where the cursor was.
struct Draft {
    QString text;
    int cursor = 0;
    bool focused = false;
};

} // namespace

StudentRecordPage::StudentRecordPage(AppScope& scope, QString grupoId, QString grupoNombre, QString alumnoId,
                                     QWidget* parent)
    : Scaffold(scope, QStringLiteral("Ficha del alumno"), Leading::Back, parent)
    , m_grupoId(std::move(grupoId))
    , m_grupoNombre(std::move(grupoNombre))
    , m_alumnoId(std::move(alumnoId)) {
    setObjectName(QStringLiteral("studentRecordPage"));
    // Reads the member, since the parameter was already moved from in the initialiser list.
    QLabel* grupo = makeStyledLabel(m_grupoNombre, 14, true, scope.theme().onPrimary);
    grupo->setObjectName(QStringLiteral("fichaGrupoNombre"));
    grupo->setContentsMargins(0, 0, 16, 0);
    topBar()->addTrailing(grupo);

    const ScrollColumn page =
        makeScrollColumn(QStringLiteral("fichaScroll"), kMaxContentWidth, QMargins(24, 24, 24, 32));
    m_column = page.layout;
    setBody(page.scroll);

    // Whatever changes a figure of the record, or its note, reads it again.
    for (RecordProvider* holder : std::initializer_list<RecordProvider*>{
             &scope.get<ObservacionProvider>(), &scope.get<AlumnoProvider>(),
             &scope.get<AsistenciaProvider>(), &scope.get<EvidenciaProvider>(),
             &scope.get<CalificacionProvider>(), &scope.get<RasgoEvaluacionProvider>()})
        connect(holder, &RecordProvider::changed, this, &StudentRecordPage::_scheduleReload);
    // The active calendar is an input of gatherStudentRecord, so a change there makes the record
    // stale as well.
    connect(&scope.get<CalendarioProvider>(), &CalendarioProvider::changed, this,
            &StudentRecordPage::_scheduleReload);
    // m_content is still null here, so the first read builds something to show even when it fails.
    _reload();
}

void StudentRecordPage::open(AppScope& scope, const QString& grupoId, const QString& grupoNombre,
                             const QString& alumnoId) {
    scope.navigator().push(new StudentRecordPage(scope, grupoId, grupoNombre, alumnoId));
}

void StudentRecordPage::_scheduleReload() {
    // Several signals in one pass of the event loop cost one read: the first arms the zero timer
    // and the rest return here. With `this` as its context, the queued call is dropped if the page
    // is destroyed first.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QTimer::singleShot(0, this, &StudentRecordPage::_reload);
}

void StudentRecordPage::_reload() {
    // Cleared before reading, so that a change signalled during the reload queues another one
    // instead of being swallowed.
    m_reloadPending = false;
    std::optional<StudentRecordData> record;
    const StudentReportSources sources{scope().store(), scope().services().preferences,
                                       scope().get<CalendarioProvider>().activeCalendario()};
    if (!runReported(scope(), QStringLiteral("No se pudo leer la ficha del alumno."),
                     [&] { record = gatherStudentRecord(sources, m_grupoId, m_alumnoId); }) &&
        m_content)
        return; // what is shown stays, rather than an empty page

    // Slots go by trimester, so text typed for trimester 2 waits in slot 1 and returns to the new
    // editor of trimester 2. An editor that is not dirty leaves no draft and its successor shows
    // the note just read.
    std::array<std::optional<Draft>, 3> drafts;
    for (size_t i = 0; i < m_editors.size(); ++i) {
        if (m_editors.at(i) && m_editors.at(i)->isDirty())
            drafts.at(i) = Draft{m_editors.at(i)->text(), m_editors.at(i)->cursorPosition(),
                                 m_editors.at(i)->editorHasFocus()};
    }
    // Without a record _buildTrimestre() does not run, and the slots would go on pointing at
    // editors of the replaced content; the loop below relies on null instead.
    m_editors = {};

    QWidget* next = nullptr;
    if (record) {
        topBar()->setTitle(record->alumno.nombreCompleto());
        next = _buildContent(*record);
    } else {
        topBar()->setTitle(QStringLiteral("Ficha del alumno"));
        next = makeCardText(QStringLiteral("Este alumno ya no está inscrito en el grupo."), 15, 600,
                            QColor(0x757575));
        next->setObjectName(QStringLiteral("fichaSinAlumno"));
    }
    replaceInLayout(m_column, m_content, next);
    // Drafts go back after the swap, when the new editors already belong to the page and can take
    // the focus.
    for (size_t i = 0; i < m_editors.size(); ++i) {
        if (m_editors.at(i) && drafts.at(i))
            m_editors.at(i)->restoreDraft(drafts.at(i)->text, drafts.at(i)->cursor, drafts.at(i)->focused);
    }
}

QWidget* StudentRecordPage::_buildContent(const StudentRecordData& record) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("fichaContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(buildDatosAlumno(record.alumno, m_grupoNombre, scope().theme().primary));
    layout->addWidget(buildAsistenciaCiclo(record));
    auto* trimestres = new ResponsiveRow(kTrimestresSideBySide, 16, content);
    trimestres->setObjectName(QStringLiteral("trimestresRow"));
    for (const StudentTrimesterRecord& trimestre : record.trimestres)
        trimestres->addBlock(_buildTrimestre(trimestre));
    layout->addWidget(trimestres);
    // Takes the spare height, so the blocks above are not stretched on a tall window.
    layout->addStretch(1);
    return content;
}

// Besides returning the card, records its editor in m_editors for the draft handling in _reload().
QWidget* StudentRecordPage::_buildTrimestre(const StudentTrimesterRecord& trimestre) {
    QFrame* card = makeRecordCard(QStringLiteral("trimestreCard"),
                                  QStringLiteral("Trimestre %1").arg(trimestre.trimestre));
    // The trimester cards share one object name; this property tells them apart.
    card->setProperty("trimestre", trimestre.trimestre);
    // The cast is unchecked: it holds only while makeRecordCard gives its frame a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    const QString periodo = reportePeriodo(trimestre.desde, trimestre.hasta);
    if (!periodo.isEmpty()) {
        QLabel* dates = makeCardText(periodo, 12, 500, QColor(0x757575), 0, card);
        dates->setObjectName(QStringLiteral("trimestrePeriodo"));
        layout->addWidget(dates);
    }
    layout->addWidget(buildTrimestreFiguras(trimestre));
    layout->addSpacing(4);
    layout->addWidget(
        makeCardText(QStringLiteral("Observaciones del trimestre"), 13, 800, QColor(0x424242), 0, card));
    auto* editor = new ObservacionEditor(scope(), m_grupoId, m_alumnoId, trimestre.trimestre,
                                         trimestre.observacion, card);
    // The trimester must be 1 to 3, giving slots 0 to 2; at() throws for anything else, 0
    // included, as -1 becomes a huge size_t.
    m_editors.at(size_t(trimestre.trimestre - 1)) = editor;
    layout->addWidget(editor);
    layout->addSpacing(6);
    auto* reporte =
        new ParentsReportButton(scope(), m_grupoId, m_grupoNombre, trimestre.trimestre, m_alumnoId, card);
    setRole(reporte, StyleRole::Outlined);
    const QColor primary = scope().theme().primary;
    reporte->setIcon(materialIcon(QStringLiteral("picture_as_pdf"), primary, 18));
    reporte->spinner()->setColor(primary);
    layout->addWidget(reporte);
    // Keeps the contents at the top when the card is taller than they need.
    layout->addStretch(1);
    return card;
}

} // namespace tavoru

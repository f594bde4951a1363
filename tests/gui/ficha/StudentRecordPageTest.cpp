// The student's record driven like the teacher: opened from every list of students, its figures
// against a small hand-computed group, "Sin datos" for a student without records, and the
// trimester notes typed, saved, refused and kept across a reload.
#include "FichaTestSupport.h"

#include "AsistenciaCompletaPage.h"
#include "AsistenciaGridCanvas.h"
#include "AttendanceGrid.h"
#include "GrupoDetallePage.h"
#include "ObservacionProvider.h"
#include "ParentsReportButton.h"
#include "RegisterInputGatherer.h"
#include "SpanishDates.h"
#include "StoreWriteLock.h"
#include "TopBar.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>

using namespace tavoru;
using namespace tavoru::test;

namespace {

const QString kLenguajes = QStringLiteral("Lenguajes");
const QString kSaberes = QStringLiteral("Saberes y Pensamiento Científico");

// Seeds two students in one group, one with records and one without, so that the same screen can
// be checked for computed figures and for their absence.
class StudentRecordPageTest : public FichaFixture {
protected:
    // Filled in SetUp and kept because the tests need their ids and names to find rows and to read
    // the stores.
    Alumno ana;
    Alumno beto;
    Evidencia examen, tarea, proyecto, maqueta;
    QDate firstDay, lastDay;

    // Ana: Lenguajes 9 and 7 (8.0), Saberes 6 and one evidence ungraded (6.0): general 7.0, "Básico";
    // present, late, then absent in the first trimester. Beto: nothing at all.
    void SetUp() override {
        ana = addAlumno(QStringLiteral("Ávila"), QStringLiteral("Ana"));
        beto = addAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
        // The trait is given 60, not 100, yet the field is expected to read (9 + 7) / 2 = 8.0 and
        // not 60 % of that: a field whose traits do not add up to 100 is not scaled down.
        const RasgoEvaluacion lenguaje = addRasgo(kLenguajes, QStringLiteral("Examen"), 60);
        const RasgoEvaluacion saberes = addRasgo(kSaberes, QStringLiteral("Proyecto"), 100);
        examen = addEvidencia(lenguaje, 1, QStringLiteral("Examen escrito"));
        tarea = addEvidencia(lenguaje, 1, QStringLiteral("Tarea de lectura"));
        proyecto = addEvidencia(saberes, 1, QStringLiteral("Proyecto final"));
        // Left without a grade on purpose: Saberes must read 6.0, not (6 + 0) / 2 = 3.0. The
        // reload test grades it later to make the figures change.
        maqueta = addEvidencia(saberes, 1, QStringLiteral("Maqueta"));
        grade(ana, examen, 9);
        grade(ana, tarea, 7);
        grade(ana, proyecto, 6);
        std::tie(firstDay, lastDay) = trimesterRange(1);
        using E = EstadoAsistencia;
        // One mark per day on three days. The first two have to share a month and the last has to
        // fall in another, because the month table is checked with 2 marks in one row and 1 in the
        // other.
        mark({ana}, firstDay, {E::presente});
        mark({ana}, firstDay.addDays(1), {E::retardo});
        mark({ana}, lastDay, {E::falta});
    }
    // The month table's name of the month of `day`.
    static QString fila(const QDate& day) {
        // Gives the month's name and the year, the text a row of the month table starts with;
        // cicloFila adds the separator when it searches.
        return QStringLiteral("%1 %2").arg(nombreMes(day.month())).arg(day.year());
    }
    QString title() { return record->topBar()->titleLabel()->text(); }
    // Stores the page in record before checking it, so title() and the later lookups read the
    // screen just opened. If no record appears, the ASSERT ends this helper before title() would
    // follow a null pointer.
    void expectRecordOf(const Alumno& alumno) {
        record = waitForRecord(alumno.id());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(title(), alumno.nombreCompleto());
        EXPECT_EQ(dato(record, QStringLiteral("datoValor"), QStringLiteral("grupo")), grupoNombre);
    }
    // Matches the full name among visible labels, so a page kept hidden below another one does not
    // supply the label to click.
    QLabel* nameIn(QWidget* root, const QString& objectName, const Alumno& alumno) {
        for (QLabel* label : root->findChildren<QLabel*>(objectName)) {
            if (label->isVisible() && label->text() == alumno.nombreCompleto())
                return label;
        }
        return nullptr;
    }
};

// Goes through four lists of students in one run. Each part pops the screens it pushed, so that
// the next starts from the same navigator state, and checks the student as well as the page, since
// opening the wrong row would also show a record.
TEST_F(StudentRecordPageTest, OpensFromTheGroupTheTrimesterPageAndTheAttendanceGrid) {
    // The group's students tab: a click on the card; its edit button still edits.
    const Grupo grupo(grupoId, newUuid(), QStringLiteral("Segundo grado"), QStringLiteral("B"),
                      QStringLiteral("2025-2026"));
    auto* grupoPage = new GrupoDetallePage(scope(), grupo, [] {});
    harness->navigator().push(grupoPage);
    QLabel* name = nullptr;
    // The predicate assigns name as it polls, so the label that ended the wait is the one clicked
    // next.
    ASSERT_TRUE(waitUntil([&] { return (name = nameIn(grupoPage, QStringLiteral("alumnoNombre"), beto)); }));
    QTest::mouseClick(name, Qt::LeftButton);
    record = waitForRecord(beto.id());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(title(), beto.nombreCompleto());
    // This group is built in the test, so the expected text comes from it; expectRecordOf compares
    // with grupoNombre and is not used here.
    EXPECT_EQ(dato(record, QStringLiteral("datoValor"), QStringLiteral("grupo")), grupo.nombreGenerado());
    harness->navigator().pop();
    // The pop is waited for, because the next click has to land on the group page and not on the
    // record leaving the screen.
    ASSERT_TRUE(waitUntil([&] { return harness->navigator().top() == grupoPage; }));
    // The edit button is searched in the parent of Beto's name label, which keeps the click on his
    // card and not on Ana's.
    QWidget* card = name->parentWidget();
    QTest::mouseClick(findVisible<QAbstractButton>(card, QStringLiteral("editAlumnoButton")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([] { return openFormDialog() != nullptr; }));
    // The edit button lies on a card that is itself clickable, so this shows that its click did
    // not open the record too.
    EXPECT_EQ(harness->navigator().top(), grupoPage);
    // The form is dismissed before the page below it is popped.
    openFormDialog()->reject();
    harness->navigator().pop();

    // The trimester page: the averages tab's names and the names under an expanded evidence.
    openPage(1);
    selectTab(2);
    ASSERT_TRUE(waitUntil([&] { return (name = nameIn(page, QStringLiteral("promedioNombre"), ana)); }));
    QTest::mouseClick(name, Qt::LeftButton);
    expectRecordOf(ana);
    harness->navigator().pop();
    ASSERT_TRUE(waitUntil([&] { return harness->navigator().top() == page; }));
    selectTab(0);
    QWidget* row = nullptr;
    // Picks the row by evidence id, as both Lenguajes evidences and those of Saberes use the same
    // object name. The student names are looked for only after this row has been expanded.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* candidate : page->findChildren<QWidget*>(QStringLiteral("evidenciaRow"))) {
            if (candidate->isVisible() && candidate->property("evidenciaId").toString() == examen.id())
                row = candidate;
        }
        return row != nullptr;
    }));
    QTest::mouseClick(findVisible<QAbstractButton>(row, QStringLiteral("expandButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (name = nameIn(page, QStringLiteral("alumnoNombre"), beto)); }));
    QTest::mouseClick(name, Qt::LeftButton);
    expectRecordOf(beto);
    // Two screens are left here: first Beto's record, then the trimester page under it.
    harness->navigator().pop();
    harness->navigator().pop();

    // The attendance grid's name column: a student's row opens the record, the header does not.
    auto* grid = new AsistenciaCompletaPage(scope(), grupoId, grupoNombre, firstDay);
    harness->navigator().push(grid);
    auto* nombres = grid->findChild<AsistenciaNombresColumn*>();
    ASSERT_NE(nombres, nullptr);
    // The clicks below are computed from row positions, so both names must be in the column first.
    ASSERT_TRUE(waitUntil([&] { return nombres->isVisible() && nombres->nombres().size() == 2; }));
    // Half the header height is a point inside the header. Pending events are run before the
    // check, so a record opened by mistake would have had its chance to appear.
    QTest::mouseClick(nombres, Qt::LeftButton, {}, QPoint(100, AsistenciaDiasGrid::kHeaderHeight / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(harness->navigator().top(), grid);
    // The row is read from the column's own list, so the test does not depend on how the students
    // are sorted.
    const int betoRow = int(nombres->nombres().indexOf(beto.nombreCompleto()));
    ASSERT_GE(betoRow, 0);
    // Aims at the middle of the row: in row 1 the point lies one and a half row heights below the
    // header.
    QTest::mouseClick(
        nombres, Qt::LeftButton, {},
        QPoint(100, AsistenciaDiasGrid::kHeaderHeight + betoRow * kGridRowHeight + kGridRowHeight / 2));
    expectRecordOf(beto);
}

// Checks Ana's record against the figures worked out by hand for SetUp, first for the year, then
// for a trimester with data and one without.
TEST_F(StudentRecordPageTest, ShowsTheStudentsFiguresOfTheYearAndOfEachTrimester) {
    openRecord(ana);
    EXPECT_EQ(title(), QStringLiteral("Ávila López Ana"));
    EXPECT_EQ(dato(record, QStringLiteral("datoValor"), QStringLiteral("edad")), QStringLiteral("13 años"));
    EXPECT_EQ(dato(record, QStringLiteral("datoValor"), QStringLiteral("genero")), QStringLiteral("M"));
    EXPECT_EQ(dato(record, QStringLiteral("datoValor"), QStringLiteral("matricula")),
              QStringLiteral("Sin datos"));

    // The year: late counts as attended, so 2 of 3 days; a month without marks reads "Sin datos".
    EXPECT_EQ(cicloFila(QStringLiteral("Total del ciclo")),
              QStringLiteral("Total del ciclo | 2 | 1 | 1 | 0 | 66.7%"));
    // The two rows below expect different figures, which is possible only if the days fall in
    // different months.
    ASSERT_NE(fila(firstDay), fila(lastDay));
    // After the name come attended, absent, late, justified and the percentage. Present plus late
    // gives 2 attended of 2 days, so 100.0%, with the late day also counted in its own cell; the
    // absence alone gives 0 of 1, so 0.0%.
    EXPECT_EQ(cicloFila(fila(firstDay)), fila(firstDay) + QStringLiteral(" | 2 | 0 | 1 | 0 | 100.0%"));
    EXPECT_EQ(cicloFila(fila(lastDay)), fila(lastDay) + QStringLiteral(" | 0 | 1 | 0 | 0 | 0.0%"));
    // Holds only while the trimester ends later than the month after its first day; otherwise the
    // absence on lastDay would fall in this row.
    EXPECT_EQ(cicloFila(fila(firstDay.addMonths(1))),
              fila(firstDay.addMonths(1)) + QStringLiteral(" | Sin datos"));
    EXPECT_EQ(dato(record, QStringLiteral("cicloTotal"), QStringLiteral("porcentaje")),
              QStringLiteral("66.7%"));

    QWidget* primero = trimestreCard(1);
    ASSERT_NE(primero, nullptr);
    // The chart uses the short name "Saberes", while the evidence list further down has the full
    // field name. Fields without grades are still listed, and the general average of 7.0 is (8.0 +
    // 6.0) / 2, so they do not pull it down.
    EXPECT_EQ(primero->findChild<QWidget*>(QStringLiteral("camposChart"))->accessibleDescription(),
              QStringLiteral("Lenguajes: 8.0, Saberes: 6.0, Ética: Sin datos, Humano: Sin datos, "
                             "Inglés: Sin datos"));
    EXPECT_EQ(primero->findChild<QLabel*>(QStringLiteral("promedioGeneralValue"))->text(),
              QStringLiteral("7.0"));
    EXPECT_EQ(primero->findChild<QLabel*>(QStringLiteral("desempenoGeneral"))->text(),
              QStringLiteral("Básico"));
    const QString a = QStringLiteral("trimestreAsistencia");
    // The same totals as for the year, since the three marks lie in this trimester. Comparing one
    // list shows the five figures together when one of them differs.
    EXPECT_EQ(QStringList({dato(primero, a, "asistencias"), dato(primero, a, "faltas"),
                           dato(primero, a, "retardos"), dato(primero, a, "justificados"),
                           dato(primero, a, "porcentaje")}),
              QStringList({"2", "1", "1", "0", "66.7%"}));
    // Evidences are grouped by field in the order they were added, with grades to one decimal. The
    // ungraded one stays in the list with its own wording.
    EXPECT_EQ(evidencias(primero),
              QStringLiteral("Lenguajes: Examen escrito 9.0, Tarea de lectura 7.0. Saberes y Pensamiento "
                             "Científico: Proyecto final 6.0, Maqueta Sin calificar."));

    // A trimester without marks, grades or evidences.
    QWidget* segundo = trimestreCard(2);
    EXPECT_EQ(segundo->findChild<QLabel*>(QStringLiteral("promedioGeneralValue"))->text(),
              QStringLiteral("Sin datos"));
    EXPECT_EQ(segundo->findChild<QLabel*>(QStringLiteral("desempenoGeneral"))->text(),
              QStringLiteral("Sin datos"));
    // With no marks at all the absences read "Sin datos"; a 0 would claim that attendance was
    // taken.
    EXPECT_EQ(dato(segundo, a, "faltas"), QStringLiteral("Sin datos"));
    EXPECT_NE(findVisible(segundo, QStringLiteral("sinEvidencias")), nullptr);
}

// A student without records must be told apart from one with zeros: a real 0, as in Ana's
// justified days, is shown as a number.
TEST_F(StudentRecordPageTest, AStudentWithoutRecordsReadsSinDatosNeverZero) {
    openRecord(beto);
    EXPECT_EQ(cicloFila(QStringLiteral("Total del ciclo")), QStringLiteral("Total del ciclo | Sin datos"));
    EXPECT_EQ(cicloFila(fila(firstDay)), fila(firstDay) + QStringLiteral(" | Sin datos"));
    for (int trimestre = 1; trimestre <= 3; ++trimestre) {
        SCOPED_TRACE(trimestre);
        QWidget* card = trimestreCard(trimestre);
        EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("promedioGeneralValue"))->text(),
                  QStringLiteral("Sin datos"));
        for (const char* which : {"asistencias", "faltas", "retardos", "justificados", "porcentaje"})
            EXPECT_EQ(dato(card, QStringLiteral("trimestreAsistencia"), which), QStringLiteral("Sin datos"));
    }
    // The evidences belong to the group, so Beto's card lists the same four as Ana's, each without
    // a grade.
    EXPECT_EQ(
        evidencias(trimestreCard(1)),
        QStringLiteral("Lenguajes: Examen escrito Sin calificar, Tarea de lectura Sin calificar. Saberes "
                       "y Pensamiento Científico: Proyecto final Sin calificar, Maqueta Sin calificar."));
    // A sweep over the visible labels with a "dato" property, to catch a zero in a figure not
    // named above. "datoValor" is left out because it carries the student's own details, such as
    // age and group, and not counts.
    for (QLabel* label : record->findChildren<QLabel*>()) {
        if (label->isVisible() && label->property("dato").isValid() &&
            label->objectName() != QLatin1String("datoValor")) {
            EXPECT_NE(label->text(), QStringLiteral("0")) << label->objectName().toStdString();
        }
    }
}

// Follows one note from typing to the provider, then through a new window, and checks that the
// neighbouring trimester stays empty.
TEST_F(StudentRecordPageTest, ANoteIsSavedReadBackAndShownAgain) {
    openRecord(ana);
    QPlainTextEdit* edit = noteEdit(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(noteCounter(1), QStringLiteral("0/500"));
    EXPECT_FALSE(noteSave(1)->isEnabled()); // nothing typed yet
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Participa mucho en clase."));
    // The sentence has 25 characters, counting its three spaces and the full stop.
    EXPECT_EQ(noteCounter(1), QStringLiteral("25/500"));
    ASSERT_TRUE(noteSave(1)->isEnabled());
    QTest::mouseClick(noteSave(1), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return snack() == QStringLiteral("Observación guardada"); }));
    EXPECT_EQ(scope().get<ObservacionProvider>().texto(grupoId, ana.id(), 1),
              QStringLiteral("Participa mucho en clase."));
    // Notes are kept per trimester: saving the first must not touch the second.
    EXPECT_EQ(scope().get<ObservacionProvider>().texto(grupoId, ana.id(), 2), QString());
    // Read from the store again by a holder of a new window.
    openWindow();
    EXPECT_EQ(scope().get<ObservacionProvider>().texto(grupoId, ana.id(), 1),
              QStringLiteral("Participa mucho en clase."));
    // Opens the page again so that record points into the new window before noteEdit searches it.
    openRecord(ana);
    EXPECT_EQ(noteEdit(1)->toPlainText(), QStringLiteral("Participa mucho en clase."));
    EXPECT_FALSE(noteSave(1)->isEnabled()); // unchanged
    EXPECT_TRUE(noteEdit(2)->toPlainText().isEmpty());
}

// Checks the edges of the 500 character limit on both sides, and that the counter, the reason
// shown, the button and the stored text agree with each other.
TEST_F(StudentRecordPageTest, ANoteLongerThanTheLimitCannotBeSaved) {
    openRecord(ana);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // The cases run in order on one page and one student, so a refused text is checked against
    // whatever the case before it stored: the last one finds the 500 emoji still saved.
    const struct {
        QString text;
        QString counter;
        bool saves;
    } cases[]{
        {QString(501, QLatin1Char('a')), QStringLiteral("501/500"), false},
        // Counted as saved: trimmed, and a character outside the BMP is one.
        {QString(500, QLatin1Char('b')) + QStringLiteral("   "), QStringLiteral("500/500"), true},
        {emoji.repeated(500), QStringLiteral("500/500"), true},
        {emoji.repeated(501), QStringLiteral("501/500"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter.toStdString() + (c.saves ? " saves" : " refused"));
        // Replaces the text of the case before, so the counter starts from this text alone.
        noteEdit(1)->setPlainText(c.text);
        EXPECT_EQ(noteCounter(1), c.counter);
        QWidget* motivo = trimestreCard(1)->findChild<QWidget*>(QStringLiteral("observacionMotivo"));
        EXPECT_EQ(motivo->isVisible(), !c.saves);
        EXPECT_EQ(noteSave(1)->isEnabled(), c.saves);
        // Clicked in the refused cases as well: a disabled button ignores the mouse, so nothing
        // may reach the store.
        QTest::mouseClick(noteSave(1), Qt::LeftButton);
        QCoreApplication::processEvents();
        const QString stored = scope().get<ObservacionProvider>().texto(grupoId, ana.id(), 1);
        // The note is stored trimmed: 500 letters and three spaces are 503 typed characters but
        // 500 saved ones. The emoji case stores 500 characters in 1000 UTF-16 units, so a limit on
        // QString::size() would refuse it.
        if (c.saves)
            EXPECT_EQ(stored, c.text.trimmed());
        else
            EXPECT_NE(stored, c.text);
        // The next case looks the editor up afresh, so the loop goes on only once a visible card
        // holds one.
        ASSERT_TRUE(waitUntil([&] { return noteEdit(1) != nullptr; }));
    }
}

// A grade given elsewhere refreshes the record while a note is half typed. The draft, its unsaved
// state and the typing position must come through, so the editor is looked up anew at each step
// instead of being held in a pointer.
TEST_F(StudentRecordPageTest, ANoteBeingTypedSurvivesAReloadOfTheRecord) {
    openRecord(ana);
    noteEdit(2)->setFocus();
    QTest::keyClicks(noteEdit(2), QStringLiteral("Borrador sin guardar"));
    // Another screen grades the ungraded evidence: the record is read again.
    grade(ana, maqueta, 10);
    ASSERT_TRUE(
        waitUntil([&] { return evidencias(trimestreCard(1)).endsWith(QStringLiteral("Maqueta 10.0.")); }));
    // Lenguajes stays at 8.0 and Saberes rises from 6.0 to 8.0, which moves the general average
    // from 7.0 to (8.0 + 8.0) / 2 = 8.0.
    EXPECT_EQ(trimestreCard(1)->findChild<QLabel*>(QStringLiteral("promedioGeneralValue"))->text(),
              QStringLiteral("8.0")); // Saberes (6 + 10) / 2 = 8
    EXPECT_EQ(noteEdit(2)->toPlainText(), QStringLiteral("Borrador sin guardar"));
    EXPECT_TRUE(noteSave(2)->isEnabled());
    // The draft lives in the editor alone: the reload must not save it.
    EXPECT_EQ(scope().get<ObservacionProvider>().texto(grupoId, ana.id(), 2), QString());
    // Typing goes on where it stopped.
    QTest::keyClicks(noteEdit(2), QStringLiteral("."));
    // A cursor put back at the start would give ".Borrador sin guardar" instead.
    EXPECT_EQ(noteEdit(2)->toPlainText(), QStringLiteral("Borrador sin guardar."));
}

// Makes the save fail by locking the store from outside, then checks that the teacher is told and
// can try again without retyping.
TEST_F(StudentRecordPageTest, AStoreThatRefusesTheNoteSaysSoAndKeepsTheText) {
    openRecord(ana);
    noteEdit(1)->setPlainText(QStringLiteral("Necesita apoyo en lectura."));
    StoreWriteLock lock(services->temp.storePath());
    // Without the lock the save would go through and the test would not exercise the refusal.
    ASSERT_TRUE(lock.held());
    QTest::mouseClick(noteSave(1), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return snack() == QStringLiteral("No se pudo guardar la observación."); }))
        << snack().toStdString();
    EXPECT_EQ(noteEdit(1)->toPlainText(), QStringLiteral("Necesita apoyo en lectura."));
    // The button stays enabled because the text still differs from what is stored.
    EXPECT_TRUE(noteSave(1)->isEnabled());
    lock.release();
    // Read after the release, to show that the refused note was not kept as if it had been saved.
    EXPECT_EQ(scope().get<ObservacionProvider>().texto(grupoId, ana.id(), 1), QString());
}

// The pages of a PDF file, counted from its page objects.
int pdfPages(const QString& path) {
    // Returns -1 for a file that cannot be opened, which matches no expected page count.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    // "/Type /Page" is also the start of "/Type /Pages", the page tree's nodes, so those are taken
    // off: two pages under one node give 3 - 1 = 2. It relies on the objects being uncompressed
    // and written with a single space.
    return int(data.count("/Type /Page") - data.count("/Type /Pages"));
}

// The same button is tested in two places: on the student's record it reports one student, on the
// trimester page the whole group.
TEST_F(StudentRecordPageTest, ParentsReportOfOneStudentOrOfTheGroupGoesToTheChosenFolder) {
    // One page per student: Ana alone gives 1, the group of Ana and Beto gives 2. The page count
    // also chooses which screen the loop opens.
    const struct {
        const char* where;
        int pages;
    } cases[]{{"student's record", 1}, {"trimester page", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QWidget* screen = nullptr;
        if (c.pages == 1) {
            openRecord(ana);
            screen = trimestreCard(1);
        } else {
            openPage(1);
            screen = page;
        }
        auto* button = findVisible<ParentsReportButton>(screen, QStringLiteral("reportePadresButton"));
        ASSERT_NE(button, nullptr);
        // A new folder per case, removed at the end of the iteration, so the count of one PDF
        // below cannot include a file from the case before.
        QTemporaryDir folder;
        // The answer is queued before the click, because the folder is asked for while the click
        // is handled.
        dialogs().folderAnswers.push_back(folder.path());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dialogs().folderRequests.back(), defaultRegisterFolder());
        EXPECT_TRUE(button->isBusy()); // the file is written once the event loop has run
        // The snack and the file are checked only after the button is free again, when the report
        // has been finished.
        ASSERT_TRUE(waitUntil([&] { return !button->isBusy(); }));
        EXPECT_EQ(snack(),
                  QStringLiteral("Reporte generado con éxito en: ") + QDir(folder.path()).absolutePath());
        ASSERT_NE(snackAction(), nullptr);
        EXPECT_EQ(snackAction()->text(), QStringLiteral("Abrir carpeta"));
        const QStringList pdfs = QDir(folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        ASSERT_EQ(pdfs.size(), 1);
        EXPECT_EQ(pdfPages(folder.filePath(pdfs.front())), c.pages);
        // Leaves the screen and runs pending events before the next case opens its own.
        harness->navigator().pop();
        QCoreApplication::processEvents();
    }
}

// Covers a cancelled folder choice, which must pass in silence, and a folder that does not exist,
// which must be reported.
TEST_F(StudentRecordPageTest, ParentsReportWritesNothingWithoutAUsableFolder) {
    openRecord(ana);
    auto* button = findVisible<ParentsReportButton>(trimestreCard(2), QStringLiteral("reportePadresButton"));
    ASSERT_NE(button, nullptr);
    dialogs().folderAnswers.push_back(std::nullopt); // cancelled
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked without a wait: a report that had started would already show as busy when the click
    // returns, as in the test above.
    EXPECT_FALSE(button->isBusy());
    EXPECT_EQ(snack(), QString());
    QTemporaryDir parent;
    // A path inside a temporary folder that is never created, so it is sure to be missing.
    const QString missing = parent.filePath(QStringLiteral("no-existe"));
    dialogs().folderAnswers.push_back(missing);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isBusy());
    EXPECT_EQ(snack(), QStringLiteral("Error al seleccionar carpeta: no existe la carpeta ") + missing);
    // The report must not create the missing folder by itself.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace

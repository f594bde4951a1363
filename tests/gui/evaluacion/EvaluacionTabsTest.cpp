// The trimester page's editing tabs driven like the teacher: trait and grade dialogs with their
// checks, new and moved evidences, the notice of a field without traits, and failed writes.
#include "EvaluacionTestSupport.h"
#include "GradeBands.h"
#include "GradeEntry.h"
#include "LocalEvidenciaRepository.h"
#include "StoreWriteLock.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

#include <QSignalSpy>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Drives the trait and evidence tabs through their visible widgets and compares what they show
// with what the holders and the store contain. Most tests seed data, call openTabs, then fetch
// dialogs by object name, fill them in and confirm; index 0 of tabs is the evidence tab and index
// 1 the trait tab. Answers to confirmations and the date picker are queued before the press that
// asks for them. Because a redraw can replace widgets, rows and chips are looked up again by id
// inside waitUntil. Failed writes are provoked by holding a StoreWriteLock on the store's path.
const QString kLenguajes = QStringLiteral("Lenguajes");
const QString kIngles = QStringLiteral("Inglés");

class EvaluacionTabsTest : public EvaluacionFixture {
protected:
    // Gives an empty string while the card or its chip is missing, so it can be polled inside
    // waitUntil during a redraw without touching a null widget.
    QString sumaChip(const QString& campo) {
        QWidget* card = campoCard(rasgosTab, campo);
        auto* chip = card ? findVisible<QPushButton>(card, QStringLiteral("sumaChip")) : nullptr;
        return chip ? chip->text() : QString();
    }
    // Waits for the trait's row to exist, then deletes it through the button and its confirmation.
    // It does not wait for the deletion to show, so callers that depend on the new list or sum
    // must wait themselves.
    void deleteRasgo(const RasgoEvaluacion& r) {
        QWidget* row = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (row = withProperty(rasgosTab, QStringLiteral("rasgoRow"), "rasgoId", r.id())) != nullptr;
        }));
        // The click below asks for confirmation, so the answer has to be in the queue first.
        dialogs().confirmAnswers.push_back(true);
        click(row, QStringLiteral("deleteRasgoButton"));
    }
};

// Follows one field from its default 100% through empty, overfilled at 120% and back to 100%. Each
// percentage is checked on its own from 1 to 100; the sum is only displayed, so traits adding up
// to more than 100 are still accepted.
TEST_F(EvaluacionTabsTest, TraitDialogsCheckTheirInputAndTheSumShowsOverfilledFields) {
    openTabs();
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return sumaChip(kIngles) == QStringLiteral("Suma: 100%"); }));
    EXPECT_TRUE(findVisible(campoCard(rasgosTab, kIngles), QStringLiteral("sumaChip"))
                    ->property("completo")
                    .toBool());

    // Deleting both default traits of Inglés through the confirmation leaves the field empty.
    for (const RasgoEvaluacion& r : rasgos().getRasgosPorCampo(kIngles))
        deleteRasgo(r);
    EXPECT_EQ(dialogs().confirmTitles.first(), QStringLiteral("¿Eliminar Rasgo?"));
    ASSERT_TRUE(waitUntil(
        [&] { return showsText(campoCard(rasgosTab, kIngles), QStringLiteral("Sin rasgos a evaluar")); }));
    EXPECT_EQ(sumaChip(kIngles), QStringLiteral("Suma: 0%"));

    const QString invalido = QStringLiteral("Ingresa un nombre y un porcentaje válido entre 1 y 100");
    // The order of the accepted cases matters further down, where traits are read by index: Mínimo
    // becomes 0, Máximo 1, Tareas 2, Examen 3 and Proyecto 4. The refused ones cover both ends of
    // the range, a fraction and a name made only of spaces.
    const struct {
        const char* nombre;
        const char* porcentaje;
        bool accepted;
    } cases[] = {
        {"Examen", "0", false},     {"Examen", "101", false}, {"Examen", "33.3", false},
        {"   ", "40", false},       {"Mínimo", "1", true},    {"Máximo", "100", true},
        {" Tareas ", " 40 ", true}, {"Examen", "40", true},   {"Proyecto", "40", true},
    };
    // Counts the traits expected so far; a refused case must leave the stored number where it was.
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nombre) + " / " + c.porcentaje);
        // Clears the message of the previous case, so the error checked below can only come from
        // this one.
        harness->shell->snackBar().showMessage(QString());
        click(campoCard(rasgosTab, kIngles), QStringLiteral("agregarRasgoButton"));
        QDialog* d = dialog(QStringLiteral("rasgoTrimestreDialog"));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                  QStringLiteral("Nuevo Rasgo de Evaluación"));
        type(d, QStringLiteral("nombre"), QString::fromUtf8(c.nombre));
        type(d, QStringLiteral("porcentaje"), QString::fromUtf8(c.porcentaje));
        press(d, QStringLiteral("confirmarButton"));
        if (c.accepted) {
            ++stored;
            EXPECT_TRUE(closed(QStringLiteral("rasgoTrimestreDialog")));
        } else {
            // Gives a pending close the chance to run, otherwise the dialog could look open merely
            // because its events were still waiting.
            QCoreApplication::processEvents();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(harness->snack(), invalido);
            EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
            press(d, QStringLiteral("cancelarButton"));
            EXPECT_TRUE(closed(QStringLiteral("rasgoTrimestreDialog")));
        }
        EXPECT_EQ(rasgos().getRasgosPorCampo(kIngles).size(), stored);
    }
    // Typed as " Tareas " and " 40 ", so both fields are trimmed before they are checked and
    // stored.
    EXPECT_EQ(rasgo(kIngles, 2).nombre(), QStringLiteral("Tareas"));
    EXPECT_EQ(rasgo(kIngles, 2).porcentaje(), 40);

    // Drop the 1 and the 100: three traits of 40 add up to 120, shown as a warning.
    deleteRasgo(rasgo(kIngles, 0));
    // The next call reads index 0 again, which is Máximo only once Mínimo has gone from the list;
    // without the wait it could pick the same trait twice.
    ASSERT_TRUE(waitUntil([&] { return rasgos().getRasgosPorCampo(kIngles).size() == 4; }));
    deleteRasgo(rasgo(kIngles, 0));
    ASSERT_TRUE(waitUntil([&] { return sumaChip(kIngles) == QStringLiteral("Suma: 120%"); }));
    // The property is true at exactly 100 and must be false at 120, so reaching 100 is not enough
    // to count as complete.
    EXPECT_FALSE(findVisible(campoCard(rasgosTab, kIngles), QStringLiteral("sumaChip"))
                     ->property("completo")
                     .toBool());

    // The edit dialog refuses the same inputs with its own message and keeps identity on saving.
    const RasgoEvaluacion tareas = rasgo(kIngles, 0);
    click(withProperty(rasgosTab, QStringLiteral("rasgoRow"), "rasgoId", tareas.id()),
          QStringLiteral("editRasgoButton"));
    QDialog* d = dialog(QStringLiteral("rasgoTrimestreDialog"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("porcentaje"))->text(), QStringLiteral("40"));
    for (const char* bad : {"0", "101", "33.3"}) {
        type(d, QStringLiteral("porcentaje"), QString::fromUtf8(bad));
        press(d, QStringLiteral("confirmarButton"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible()) << bad;
        EXPECT_EQ(harness->snack(), QStringLiteral("Ingresa datos válidos"));
    }
    // Tareas drops from 40 to 20, and with the two remaining traits of 40 the field is back at
    // 100.
    type(d, QStringLiteral("porcentaje"), QStringLiteral("20"));
    press(d, QStringLiteral("confirmarButton"));
    ASSERT_TRUE(closed(QStringLiteral("rasgoTrimestreDialog")));
    ASSERT_TRUE(waitUntil([&] { return sumaChip(kIngles) == QStringLiteral("Suma: 100%"); }));
    // The same id shows that saving updated the trait rather than adding a new one, which would
    // cut its evidences off from it.
    EXPECT_EQ(rasgo(kIngles, 0).id(), tareas.id());
    EXPECT_EQ(rasgo(kIngles, 0).campoFormativo(), kIngles);
}

// Runs a list of inputs through one student's grade dialog, reopening it for each. Accepted values
// must reach the store and the chip; refused ones must leave the dialog open and the stored grade
// untouched.
TEST_F(EvaluacionTabsTest, GradeDialogAcceptsOnlyGradesFromZeroToTen) {
    const Alumno ana = seedAlumno(QStringLiteral("Pérez"), QStringLiteral("Ana"), QStringLiteral("Femenino"));
    const Evidencia tarea = seedEvidencia(QStringLiteral("Tarea 1"), rasgo(kLenguajes, 1), QDate(2025, 3, 5));
    // Mind the argument order: setCalificacion takes the student first and the evidence second,
    // while getCalificacion takes the evidence first.
    grades().setCalificacion(ana.id(), tarea.id(), 9);
    openTabs();
    EXPECT_TRUE(showsText(evidenciaRow(tarea.id()), QStringLiteral("5 Mar, 2025")));
    expand(tarea.id());
    EXPECT_EQ(gradeChip(tarea.id(), ana.id())->text(), QStringLiteral("9.0"));
    EXPECT_TRUE(
        findVisible(evidenciaRow(tarea.id()), QStringLiteral("avatar"))->property("femenino").toBool());

    // An empty optional marks input that must be refused. Spaces around the number are allowed, a
    // decimal comma is not. NaN needs its own case because it compares false with both bounds, so
    // a check for below 0 or above 10 alone would let it pass.
    const struct {
        const char* text;
        std::optional<double> stored;
    } cases[] = {
        {"10", 10.0},          {"0", 0.0},
        {"7.25", 7.25},        {" 8.5 ", 8.5},
        {"8,5", std::nullopt}, {"10.5", std::nullopt},
        {"-1", std::nullopt},  {"nan", std::nullopt},
    };
    // Text the field should hold when the dialog opens. It changes only after an accepted case, so
    // every refused input is followed by proof that the earlier grade is still offered, up to the
    // final check after the loop.
    QString shown = QStringLiteral("9.0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QTest::mouseClick(gradeChip(tarea.id(), ana.id()), Qt::LeftButton);
        QDialog* d = dialog(QStringLiteral("calificacionDialog"));
        ASSERT_NE(d, nullptr);
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("calificacion"));
        EXPECT_EQ(field->text(), shown);
        EXPECT_TRUE(showsText(d, QStringLiteral("Actividad: Tarea 1")));
        field->setText(QString::fromUtf8(c.text));
        // Enter in the field saves like the button.
        QTest::keyClick(field, Qt::Key_Return);
        if (c.stored) {
            ASSERT_TRUE(closed(QStringLiteral("calificacionDialog")));
            EXPECT_EQ(grades().getCalificacion(tarea.id(), ana.id())->valor(), *c.stored);
            // The dialog field and the chip are formatted by different functions, so each is
            // compared with its own: textoCalificacion for the field, unDecimal for the chip.
            shown = textoCalificacion(c.stored);
            ASSERT_TRUE(waitUntil([&] {
                // Looked up on every poll, since the redraw after saving may replace the chip and
                // leave none for a moment.
                QPushButton* chip = gradeChip(tarea.id(), ana.id());
                return chip && chip->text() == unDecimal(*c.stored);
            }));
        } else {
            QCoreApplication::processEvents();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(harness->snack(), QStringLiteral("Ingresa una calificación válida entre 0 y 10"));
            EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
            press(d, QStringLiteral("cancelarButton"));
            ASSERT_TRUE(closed(QStringLiteral("calificacionDialog")));
        }
    }
    // 8.5 was the last accepted value; the four refused inputs after it changed nothing.
    EXPECT_EQ(grades().getCalificacion(tarea.id(), ana.id())->valor(), 8.5);
}

// Saves a grade while the store is locked. Unlike the new activity dialog, this one closes even
// though the write fails, so the error message and the unchanged chip are what tell the teacher
// that the 5 was not kept.
TEST_F(EvaluacionTabsTest, AFailedGradeSaveIsReportedAndTheChipKeepsTheStoredGrade) {
    const Alumno luis =
        seedAlumno(QStringLiteral("Ruiz"), QStringLiteral("Luis"), QStringLiteral("Masculino"));
    const Evidencia examen = seedEvidencia(QStringLiteral("Examen"), rasgo(kLenguajes, 0), QDate(2025, 3, 5));
    grades().setCalificacion(luis.id(), examen.id(), 9);
    openTabs();
    expand(examen.id());
    QTest::mouseClick(gradeChip(examen.id(), luis.id()), Qt::LeftButton);
    QDialog* d = dialog(QStringLiteral("calificacionDialog"));
    ASSERT_NE(d, nullptr);
    type(d, QStringLiteral("calificacion"), QStringLiteral("5"));
    {
        // The lock lives only in this block, around the press, and is released before the checks
        // below read the grade.
        StoreWriteLock lock(services->temp.storePath());
        ASSERT_TRUE(lock.held());
        press(d, QStringLiteral("guardarButton"));
    }
    EXPECT_TRUE(closed(QStringLiteral("calificacionDialog")));
    EXPECT_EQ(harness->snack(), QStringLiteral("No se pudo guardar la calificación."));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    // Lets any redraw caused by the failed save run first, so a chip that had wrongly taken the 5
    // would be seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(gradeChip(examen.id(), luis.id())->text(), QStringLiteral("9.0"));
    EXPECT_EQ(grades().getCalificacion(examen.id(), luis.id())->valor(), 9.0);
}

// Creates one activity with the date left alone and one with a picked day, and tries a blank name
// and a locked store on the way.
TEST_F(EvaluacionTabsTest, NewEvidenceTakesTheCurrentMomentOrThePickedDay) {
    openTabs();
    // Together with the time taken after the dialog closes, this brackets the moment the activity
    // is created.
    const QDateTime antes = QDateTime::currentDateTime();
    click(campoCard(evidencias, kLenguajes), QStringLiteral("nuevaActividadButton"));
    QDialog* d = dialog(QStringLiteral("nuevaEvidenciaDialog"));
    ASSERT_NE(d, nullptr);
    auto* fecha = d->findChild<QPushButton*>(QStringLiteral("fechaButton"));
    EXPECT_EQ(fecha->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    auto* rasgoCombo = d->findChild<QComboBox*>(QStringLiteral("rasgo"));
    // Lenguajes starts with two traits of 50% each; the combo shows the name followed by the
    // percentage.
    ASSERT_EQ(rasgoCombo->count(), 2);
    EXPECT_EQ(rasgoCombo->currentText(), QStringLiteral("Conocimientos Evaluados (Examen) (50%)"));

    // A blank name does nothing.
    type(d, QStringLiteral("nombre"), QStringLiteral("   "));
    press(d, QStringLiteral("crearButton"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(evidenciaHolder().evidencias().isEmpty());

    type(d, QStringLiteral("nombre"), QStringLiteral(" Tarea 1 "));
    rasgoCombo->setCurrentIndex(1);
    press(d, QStringLiteral("crearButton"));
    ASSERT_TRUE(closed(QStringLiteral("nuevaEvidenciaDialog")));
    const QDateTime despues = QDateTime::currentDateTime();
    // A separate repository on the same store is asked, so the check does not rely on what the
    // holder keeps in memory.
    const QList<Evidencia> stored =
        LocalEvidenciaRepository(store()).getEvidenciasPorGrupoTrimestre(grupoId, kTrimestre);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().nombre(), QStringLiteral("Tarea 1"));
    EXPECT_EQ(stored.first().rasgoId(), rasgo(kLenguajes, 1).id());
    // Stored to the second: the time of day is kept, not just the day.
    EXPECT_GE(stored.first().fechaCreacion(), antes.addMSecs(-antes.time().msec()));
    EXPECT_LE(stored.first().fechaCreacion(), despues);
    ASSERT_TRUE(waitUntil([&] { return evidenciaRow(stored.first().id()) != nullptr; }));

    // A picked day replaces the moment; the picker is limited to 2020–2030.
    dialogs().dateAnswers.push_back(QDate(2024, 11, 20));
    click(campoCard(evidencias, kLenguajes), QStringLiteral("nuevaActividadButton"));
    d = dialog(QStringLiteral("nuevaEvidenciaDialog"));
    ASSERT_NE(d, nullptr);
    press(d, QStringLiteral("fechaButton"));
    // Exactly one request also shows that the first activity was created without the picker being
    // opened.
    ASSERT_EQ(dialogs().dateRequests.size(), 1u);
    EXPECT_EQ(dialogs().dateRequests.front().first, QDate(2020, 1, 1));
    EXPECT_EQ(dialogs().dateRequests.front().last, QDate(2030, 1, 1));
    EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("fechaButton"))->text(),
              QStringLiteral("20/11/2024"));
    type(d, QStringLiteral("nombre"), QStringLiteral("Exposición"));
    {
        // A refused write keeps the dialog and what was typed.
        StoreWriteLock lock(services->temp.storePath());
        ASSERT_TRUE(lock.held());
        press(d, QStringLiteral("crearButton"));
    }
    EXPECT_EQ(harness->snack(), QStringLiteral("No se pudo guardar la actividad."));
    EXPECT_EQ(harness->shell->snackBar().currentKind(), SnackKind::Error);
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(evidenciaHolder().evidencias().size(), 1);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("nombre"))->text(), QStringLiteral("Exposición"));
    // The lock has been released by now, so pressing again in the same dialog saves the activity
    // with the name and the day chosen before the failure.
    press(d, QStringLiteral("crearButton"));
    ASSERT_TRUE(closed(QStringLiteral("nuevaEvidenciaDialog")));
    EXPECT_EQ(evidenciaHolder().evidencias().last().fechaCreacion().date(), QDate(2024, 11, 20));
    ASSERT_TRUE(waitUntil(
        [&] { return showsText(campoCard(evidencias, kLenguajes), QStringLiteral("20 Nov, 2024")); }));
}

// Reassigns a graded activity through the menu on its trait chip. Grades belong to the evidence
// and not to the trait, so both grades and the average must survive the move.
TEST_F(EvaluacionTabsTest, MovingAnEvidenceToAnotherTraitKeepsItsGrades) {
    const Alumno ana = seedAlumno(QStringLiteral("Pérez"), QStringLiteral("Ana"), QStringLiteral("femenino"));
    const Alumno luis =
        seedAlumno(QStringLiteral("Ruiz"), QStringLiteral("Luis"), QStringLiteral("Masculino"));
    const RasgoEvaluacion examen = rasgo(kLenguajes, 0);
    const RasgoEvaluacion proyectos = rasgo(kLenguajes, 1);
    const Evidencia tarea = seedEvidencia(QStringLiteral("Tarea 1"), examen, QDate(2025, 3, 5));
    grades().setCalificacion(ana.id(), tarea.id(), 10);
    grades().setCalificacion(luis.id(), tarea.id(), 7);
    openTabs();
    expand(tarea.id());
    // Average of the two grades: (10 + 7) / 2 = 8.5.
    EXPECT_EQ(findVisible<QLabel>(evidenciaRow(tarea.id()), QStringLiteral("promedioChip"))->text(),
              QStringLiteral("8.5"));
    auto* chip = findVisible<QToolButton>(evidenciaRow(tarea.id()), QStringLiteral("rasgoChip"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), examen.nombre());
    // The menu lists the traits of the activity's own field, including the one it already has, so
    // index 1 below is Proyectos y Tareas.
    QStringList offered;
    for (QAction* action : chip->menu()->actions())
        offered.append(action->text());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Conocimientos Evaluados (Examen) (50%)"),
                                    QStringLiteral("Proyectos y Tareas (50%)")}));

    // Triggering the action directly avoids opening the popup menu.
    chip->menu()->actions().at(1)->trigger();
    EXPECT_EQ(harness->snack(), QStringLiteral("Actividad re-asignada a: Proyectos y Tareas"));
    EXPECT_EQ(LocalEvidenciaRepository(store())
                  .getEvidenciasPorGrupoTrimestre(grupoId, kTrimestre)
                  .first()
                  .rasgoId(),
              proyectos.id());
    // The earlier chip pointer is not used again, because the redraw may have replaced it; row and
    // chip are both searched afresh until the new trait name appears.
    ASSERT_TRUE(waitUntil([&] {
        QWidget* row = evidenciaRow(tarea.id());
        auto* moved = row ? findVisible<QToolButton>(row, QStringLiteral("rasgoChip")) : nullptr;
        return moved && moved->text() == proyectos.nombre();
    }));
    // Still expanded after the redraw, with both grades.
    ASSERT_NE(gradeChip(tarea.id(), ana.id()), nullptr);
    EXPECT_EQ(gradeChip(tarea.id(), ana.id())->text(), QStringLiteral("10.0"));
    EXPECT_EQ(gradeChip(tarea.id(), luis.id())->text(), QStringLiteral("7.0"));
    EXPECT_EQ(grades().getPromedioEvidencia(tarea.id()), 8.5);
}

// Changes a grade behind the page's back while a long list is scrolled, and checks that the redraw
// neither collapses the row nor jumps to another position.
TEST_F(EvaluacionTabsTest, ARedrawKeepsExpandedEvidencesAndTheScrollPosition) {
    QList<Alumno> alumnos;
    // Numbers are padded to two digits, Apellido00 to Apellido29, so ordering by name matches the
    // order of creation.
    for (int i = 0; i < 30; ++i)
        alumnos.append(seedAlumno(QStringLiteral("Apellido%1").arg(i, 2, 10, QLatin1Char('0')),
                                  QStringLiteral("Alumno"), QStringLiteral("Masculino")));
    const Evidencia tarea = seedEvidencia(QStringLiteral("Tarea 1"), rasgo(kLenguajes, 0), QDate(2025, 3, 5));
    openTabs(QSize(800, 600));
    expand(tarea.id());
    QScrollBar* bar = scroll->verticalScrollBar();
    // A scroll bar clamps its value to the maximum, so 600 can be set only after the expanded list
    // has made the page long enough. The small window helps to get there.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 600; }));
    bar->setValue(600);

    // Set through the grades holder and not the dialog, so no click or focus change can move the
    // page. Seeing 6.5 on the chip proves that the redraw took place.
    grades().setCalificacion(alumnos.last().id(), tarea.id(), 6.5);
    ASSERT_TRUE(waitUntil([&] {
        QPushButton* chip = gradeChip(tarea.id(), alumnos.last().id());
        return chip && chip->text() == QStringLiteral("6.5");
    }));
    // Lets work queued by the redraw finish, so a late change of the scroll position would still
    // be caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 600);
}

// Empties Inglés before the page opens, then follows the notice that appears in place of the new
// activity form to the trait tab.
TEST_F(EvaluacionTabsTest, AFieldWithoutTraitsLeadsToTheTraitsTab) {
    for (const RasgoEvaluacion& r : rasgos().getRasgosPorCampo(kIngles))
        rasgos().deleteRasgo(r);
    openTabs();
    // Must be attached after openTabs, which provides the tab, and before the button press that
    // emits the signal.
    QSignalSpy requested(evidencias, &EvidenciasTab::configurarRasgosRequested);
    click(campoCard(evidencias, kIngles), QStringLiteral("nuevaActividadButton"));
    QDialog* notice = dialog(QStringLiteral("sinRasgosDialog"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(findVisible<QDialog>(tabs, QStringLiteral("nuevaEvidenciaDialog")), nullptr);
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("sinRasgosText"))->text(),
              QStringLiteral(
                  "Antes de registrar actividades bajo el campo \"Inglés\", debes configurar al menos un "
                  "Rasgo de Evaluación (Tab: Rasgos a Evaluar) para poder ponderar las calificaciones."));
    press(notice, QStringLiteral("configurarRasgosButton"));
    EXPECT_TRUE(closed(QStringLiteral("sinRasgosDialog")));
    // Checks both ends of the path: the tab asks once for the traits to be configured, and the
    // page answers by switching to index 1.
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

// Changes made in either tab must reach the evidence rows: deleting a trait hides its evidences,
// while renaming and deleting act on a single one.
TEST_F(EvaluacionTabsTest, EvidenceRowsFollowRenamesAndDeletions) {
    const RasgoEvaluacion examen = rasgo(kLenguajes, 0);
    const Evidencia parcial = seedEvidencia(QStringLiteral("Examen parcial"), examen, QDate(2025, 3, 5));
    const Evidencia tarea = seedEvidencia(QStringLiteral("Tarea 1"), rasgo(kLenguajes, 1), QDate(2025, 3, 6));
    openTabs();
    ASSERT_NE(evidenciaRow(parcial.id()), nullptr);

    tabs->setCurrentIndex(1);
    deleteRasgo(examen);
    ASSERT_TRUE(waitUntil([&] { return rasgos().getRasgosPorCampo(kLenguajes).size() == 1; }));
    tabs->setCurrentIndex(0);
    // Both halves are needed: during a redraw no row may exist at all, and the missing Examen
    // parcial alone would then end the wait too early.
    ASSERT_TRUE(waitUntil(
        [&] { return evidenciaRow(tarea.id()) != nullptr && evidenciaRow(parcial.id()) == nullptr; }));
    EXPECT_FALSE(showsText(evidencias, QStringLiteral("Examen parcial")));

    // Renaming: a blank name does nothing, a new one is trimmed.
    click(evidenciaRow(tarea.id()), QStringLiteral("renombrarButton"));
    QDialog* d = dialog(QStringLiteral("renombrarEvidenciaDialog"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("nombre"))->text(), QStringLiteral("Tarea 1"));
    type(d, QStringLiteral("nombre"), QStringLiteral("  "));
    press(d, QStringLiteral("guardarButton"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->isVisible());
    type(d, QStringLiteral("nombre"), QStringLiteral(" Tarea final "));
    press(d, QStringLiteral("guardarButton"));
    ASSERT_TRUE(closed(QStringLiteral("renombrarEvidenciaDialog")));
    ASSERT_TRUE(waitUntil([&] { return showsText(evidencias, QStringLiteral("Tarea final")); }));
    EXPECT_EQ(evidenciaHolder().evidencias().last().nombre(), QStringLiteral("Tarea final"));

    // Deleting the other through its confirmation empties the field.
    dialogs().confirmAnswers.push_back(true);
    click(evidenciaRow(tarea.id()), QStringLiteral("eliminarButton"));
    // Deleting the trait earlier already recorded a title, so the one for this activity is the
    // last and not the first.
    EXPECT_EQ(dialogs().confirmTitles.last(), QStringLiteral("¿Eliminar Actividad?"));
    ASSERT_TRUE(waitUntil([&] { return evidenciaRow(tarea.id()) == nullptr; }));
    EXPECT_TRUE(showsText(campoCard(evidencias, kLenguajes), QStringLiteral("Sin actividades registradas")));
    // The evidence of the deleted trait stays stored; the deleted evidence does not.
    const QList<Evidencia> stored =
        LocalEvidenciaRepository(store()).getEvidenciasPorGrupoTrimestre(grupoId, kTrimestre);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().id(), parcial.id());
}

} // namespace

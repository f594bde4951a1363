// The trimester page driven like the teacher: its summary cards, the averages and statistics tabs,
// redraws on holder changes and a store that refuses a write.
#include "TrimestreTestSupport.h"

#include "StoreWriteLock.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Seeds students, traits, graded evidence and attendance through the fixture, opens the page for
// one trimester and compares the visible texts with results worked out by hand. A test that needs
// several states pops the page, adds data and opens it again; the redraw test instead changes the
// records under an open page. Widgets are found by object name and only visible ones count, so a
// hidden tab does not answer for the current one. Contents are awaited after a tab switch where
// they may not be there yet.
const QString kLenguajes = QStringLiteral("Lenguajes");
// The full name is used to add traits; the average chips shorten it to "Saberes".
const QString kSaberes = QStringLiteral("Saberes y Pensamiento Científico");

// Adds nothing of its own; it only gives these tests their own suite name over the shared fixture.
class TrimestrePageTest : public TrimestreFixture {};

TEST_F(TrimestrePageTest, CardsCountStudentsTraitsAndTheTrimestersAttendance) {
    // The order matters: each list of marks below gives one state per student in this order.
    const QList<Alumno> alumnos{addAlumno(QStringLiteral("Ávila"), QStringLiteral("Ana")),
                                addAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto")),
                                addAlumno(QStringLiteral("Cruz"), QStringLiteral("Carla")),
                                addAlumno(QStringLiteral("Díaz"), QStringLiteral("Dora"))};
    // Two traits in two fields: the card counts the traits, while its five fields are the same
    // with or without traits.
    addRasgo(kLenguajes, QStringLiteral("Examen"), 60);
    addRasgo(kSaberes, QStringLiteral("Proyecto"), 100);
    using E = EstadoAsistencia;
    // Trimester 1: 8 marks, 2 absences; late and excused count as attended.
    mark(alumnos, trimesterRange(1).first, {E::presente, E::retardo, E::justificado, E::falta});
    // Together with the first day this gives 8 marks, 6 of them attended: 6 / 8 = 75.0%. Using the
    // first and last day of the range also shows that both ends belong to the trimester.
    mark(alumnos, trimesterRange(1).second, {E::presente, E::presente, E::falta, E::presente});
    // Trimester 2: nobody came. Trimester 3: no marks; a mark the day after it ends is not its own.
    mark(alumnos, trimesterRange(2).first, {E::falta, E::falta, E::falta, E::falta});
    // If this day were counted, the third trimester would show 100.0% instead of no data.
    mark(alumnos, trimesterRange(3).second.addDays(1), {E::presente, E::presente, E::presente, E::presente});

    // Cases 2 and 3 keep two kinds of nothing apart: four absences are a real 0.0%, while no marks
    // at all read "Sin datos".
    const struct {
        int trimestre;
        QString asistencias;
    } cases[]{
        {1, QStringLiteral("Asistencias | Trimestre 1 | 75.0% Promedio | Calendario oficial activo")},
        {2, QStringLiteral("Asistencias | Trimestre 2 | 0.0% Promedio | Calendario oficial activo")},
        {3, QStringLiteral("Asistencias | Sin datos | Sin registros | Calendario oficial activo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trimestre);
        openPage(c.trimestre);
        EXPECT_TRUE(showsText(page, QStringLiteral("Trimestre %1").arg(c.trimestre)));
        EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("trimestreGrupoNombre"))->text(), grupoNombre);
        EXPECT_EQ(card(QStringLiteral("alumnosCard")),
                  QStringLiteral("Alumnos | 4 Activos | Matrícula | Nombres formateados"));
        EXPECT_EQ(card(QStringLiteral("asistenciasCard")), c.asistencias);
        EXPECT_EQ(card(QStringLiteral("evaluacionesCard")),
                  QStringLiteral("Evaluaciones | 5 Campos | 2 Rasgos NEM | Calificaciones ponderadas"));
        EXPECT_EQ(
            card(QStringLiteral("reporteCard")),
            QStringLiteral("Reporte Trimestral | Listo | Generar Registro | Concentrado general en 1 clic"));
        // Only the report card invites a click.
        EXPECT_EQ(shown(QStringLiteral("reporteCard"))->cursor().shape(), Qt::PointingHandCursor);
        for (const QString& other : {QStringLiteral("alumnosCard"), QStringLiteral("asistenciasCard"),
                                     QStringLiteral("evaluacionesCard")})
            EXPECT_NE(shown(other)->cursor().shape(), Qt::PointingHandCursor) << other.toStdString();
        // The page is taken off and the event loop runs once before the next round opens its own
        // page.
        harness->navigator().pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(TrimestrePageTest, SummaryCardsStandInARowOnlyWhenThereIsRoom) {
    // One window size for each layout, the row and the stack.
    for (const QSize size : {QSize(1100, 900), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        openPage(1, size);
        QWidget* area = shown(QStringLiteral("summaryCards"));
        QList<QWidget*> cards;
        for (const QString& name : {QStringLiteral("alumnosCard"), QStringLiteral("asistenciasCard"),
                                    QStringLiteral("evaluacionesCard"), QStringLiteral("reporteCard")})
            cards.append(shown(name));
        // The layout may settle after the page is shown; positions are compared only once the last
        // card lies within the area.
        ASSERT_TRUE(waitUntil([&] { return cards.at(3)->geometry().right() <= area->width(); }));
        // Starts at 1 because each card is compared with the first one or with the one before it.
        for (int i = 1; i < cards.size(); ++i) {
            // The limit applies to the width of the card area, not to that of the window.
            if (area->width() > 850) {
                EXPECT_EQ(cards.at(i)->y(), cards.at(0)->y());
                // Three gaps of 16 take 48 pixels and four cards share the rest: an area of 1048
                // gives (1048 - 48) / 4 = 250 each. The tolerance of 1 covers widths that do not
                // divide evenly.
                EXPECT_NEAR(cards.at(i)->width(), (area->width() - 48) / 4, 1);
                // QRect::right() is the last pixel inside the card, hence the extra 1: a card from
                // 0 with width 250 ends at 249, and the next one at 266 leaves 266 - 249 - 1 = 16.
                EXPECT_EQ(cards.at(i)->x() - cards.at(i - 1)->geometry().right() - 1, 16);
            } else {
                EXPECT_EQ(cards.at(i)->x(), 0);
                EXPECT_EQ(cards.at(i)->width(), area->width());
                // The same pixel rule downwards, since bottom() is also the last pixel inside.
                EXPECT_EQ(cards.at(i)->y() - cards.at(i - 1)->geometry().bottom() - 1, 16);
            }
        }
        // Makes sure each size took the branch meant for it; otherwise both rounds could test the
        // same layout unnoticed.
        EXPECT_EQ(area->width() > 850, size.width() == 1100);
        harness->navigator().pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(TrimestrePageTest, AveragesTabShowsFieldAveragesOfUnweightedTraits) {
    // First the empty group: a message takes the place of the rows.
    openPage(1);
    selectTab(2);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("sinAlumnosText")) != nullptr; }));
    EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("sinAlumnosText"))->text(),
              QStringLiteral("Aún no hay alumnos inscritos en este grupo."));
    EXPECT_EQ(shown(QStringLiteral("promediosRow")), nullptr);
    harness->navigator().pop();

    const Alumno ana = addAlumno(QStringLiteral("Arce"), QStringLiteral("Ana"));
    const Alumno beto = addAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    // The weights are far apart on purpose. Ana's plain mean is (10 + 5) / 2 = 7.5, while
    // weighting would give 10% × 10 + 90% × 5 = 5.5, so the chip shows which one is used.
    const RasgoEvaluacion poco = addRasgo(kLenguajes, QStringLiteral("Tareas"), 10);
    const RasgoEvaluacion mucho = addRasgo(kLenguajes, QStringLiteral("Examen"), 90);
    const RasgoEvaluacion proyecto = addRasgo(kSaberes, QStringLiteral("Proyecto"), 100);
    grade(ana, addEvidencia(poco, 1, QStringLiteral("Tarea 1")), 10);
    grade(ana, addEvidencia(mucho, 1, QStringLiteral("Examen 1")), 5);
    // Beto: a negative grade and another trimester's evidence count for nothing.
    grade(beto, addEvidencia(proyecto, 1, QStringLiteral("Maqueta")), -1);
    // If the grade from trimester 2 were counted, Beto's "Saberes" chip would show 9.0 instead of
    // a dash.
    grade(beto, addEvidencia(proyecto, 2, QStringLiteral("Maqueta T2")), 9);

    openPage(1);
    selectTab(2);
    // One name per student, so two names mean that both rows are there.
    ASSERT_TRUE(waitUntil([&] { return texts(page, QStringLiteral("promedioNombre")).size() == 2; }));
    EXPECT_EQ(texts(page, QStringLiteral("promedioNumero")), (QStringList{"1.", "2."}));
    EXPECT_EQ(texts(page, QStringLiteral("promedioNombre")),
              (QStringList{ana.nombreCompleto(), beto.nombreCompleto()}));
    // Five chips per student, row after row: the first five are Ana's, the last five Beto's.
    EXPECT_EQ(texts(page, QStringLiteral("promedioChip")),
              (QStringList{"Lenguajes: 7.5", "Saberes: —", "Ética: —", "Humano: —", "Inglés: —", //
                           "Lenguajes: —", "Saberes: —", "Ética: —", "Humano: —", "Inglés: —"}));
}

TEST_F(TrimestrePageTest, AveragesTabShowsBesideEachAverageTheWeightedFinalTheRegisterPrints) {
    const Alumno ana = addAlumno(QStringLiteral("Arce"), QStringLiteral("Ana"));
    const Alumno beto = addAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    const RasgoEvaluacion examen = addRasgo(kLenguajes, QStringLiteral("Examen"), 60);
    const RasgoEvaluacion tareas = addRasgo(kLenguajes, QStringLiteral("Tareas"), 40);
    // A trait without any evidence. Its field gets a final of 0.0, while fields with no trait at
    // all show a dash.
    addRasgo(kSaberes, QStringLiteral("Proyecto"), 100);
    grade(ana, addEvidencia(examen, 1, QStringLiteral("Examen 1")), 10);
    grade(ana, addEvidencia(tareas, 1, QStringLiteral("Tarea 1")), 5);
    // Beto only has the exam: the trimester leaves the ungraded trait out, the register counts it as 0.
    grade(beto, addEvidencia(examen, 1, QStringLiteral("Examen 2")), 9);

    // The smallest window: every row still fits in the card.
    openPage(1, QSize(800, 600));
    selectTab(2);
    ASSERT_TRUE(waitUntil([&] { return texts(page, QStringLiteral("promedioNombre")).size() == 2; }));
    // Beto's 9.0 comes from the exam alone; the missing homework does not lower this average, only
    // the final below.
    EXPECT_EQ(texts(page, QStringLiteral("promedioChip")),
              (QStringList{"Lenguajes: 7.5", "Saberes: —", "Ética: —", "Humano: —", "Inglés: —", //
                           "Lenguajes: 9.0", "Saberes: —", "Ética: —", "Humano: —", "Inglés: —"}));
    // 60 % × 10 + 40 % × 5 = 8.0 against a plain 7.5; Beto's exam mean 9 weighs 60 %: 5.4.
    EXPECT_EQ(texts(page, QStringLiteral("finalRegistro")),
              (QStringList{"Final del registro: 8.0", "Final del registro: 0.0", "Final del registro: —",
                           "Final del registro: —", "Final del registro: —", //
                           "Final del registro: 5.4", "Final del registro: 0.0", "Final del registro: —",
                           "Final del registro: —", "Final del registro: —"}));
    // Only visible labels are collected, in the order of the rows, so that index i and i + 5 are
    // the same field for Ana and for Beto.
    QList<QLabel*> finals;
    for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("finalRegistro"))) {
        if (label->isVisible())
            finals.append(label);
    }
    // Two students with five fields each. Fatal, because the checks below read up to index 9.
    ASSERT_EQ(finals.size(), 10);
    for (QLabel* label : finals)
        EXPECT_EQ(label->toolTip(),
                  QStringLiteral("Calificación ponderada por los porcentajes de los rasgos, "
                                 "como se imprime en el registro trimestral."));
    // The fields stay in columns although "—" is narrower than a number.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(finals.at(i)->mapTo(page, QPoint()).x(), finals.at(i + 5)->mapTo(page, QPoint()).x()) << i;
    QWidget* averagesCard = shown(QStringLiteral("averagesCard"));
    ASSERT_NE(averagesCard, nullptr);
    // The right edge of the last label has to lie inside the card, and the check after it does the
    // same for the card inside the page. Both together mean that nothing is cut off at the
    // smallest width.
    EXPECT_LE(finals.last()->mapTo(averagesCard, QPoint(finals.last()->width(), 0)).x(),
              averagesCard->width());
    EXPECT_LE(averagesCard->mapTo(page, QPoint(averagesCard->width(), 0)).x(), page->width());
}

TEST_F(TrimestrePageTest, StatisticsBandTheUnroundedGeneralAverage) {
    // Without students the values read "Sin datos" or a dash instead of a misleading 0.0, but all
    // four bands are still listed.
    openPage(1);
    selectTab(3);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("statsTab")) != nullptr; }));
    EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("promedioGrupoValue"))->text(),
              QStringLiteral("Sin datos"));
    EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("asistenciaPromedioValue"))->text(),
              QStringLiteral("Sin datos"));
    EXPECT_EQ(texts(page, QStringLiteral("bandaCount")),
              (QStringList{"0 alumnos", "0 alumnos", "0 alumnos", "0 alumnos"}));
    EXPECT_EQ(texts(page, QStringLiteral("campoPromedio")), (QStringList{"—", "—", "—", "—", "—"}));
    harness->navigator().pop();

    const Alumno ana = addAlumno(QStringLiteral("Ávila"), QStringLiteral("Ana"));
    const Alumno beto = addAlumno(QStringLiteral("Bravo"), QStringLiteral("Beto"));
    addAlumno(QStringLiteral("Cruz"), QStringLiteral("Carla")); // no grades: left out
    const Evidencia examen = addEvidencia(addRasgo(kLenguajes, QStringLiteral("Examen"), 100), 1, "Examen");
    // With one decimal this grade would show as 9.0, so it tells whether the band is chosen before
    // or after rounding.
    grade(ana, examen, 8.96);
    grade(beto, examen, 5);
    // One of two marks is attended, which gives the 50.0% below; Carla has no mark and is not
    // counted.
    mark({ana, beto}, trimesterRange(1).first, {EstadoAsistencia::presente, EstadoAsistencia::falta});

    openPage(1);
    selectTab(3);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("statsTab")) != nullptr; }));
    // Bands in order: Excelente, Sobresaliente, Básico, Requiere Apoyo; 8.96 is not yet Excelente.
    EXPECT_EQ(texts(page, QStringLiteral("bandaCount")),
              (QStringList{"0 alumnos", "1 alumno", "0 alumnos", "1 alumno"}));
    // (8.96 + 5) / 2 = 6.98, shown as 7.0. With Carla counted as zero it would be 13.96 / 3, shown
    // as 4.7.
    EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("promedioGrupoValue"))->text(), QStringLiteral("7.0"));
    EXPECT_EQ(findVisible<QLabel>(page, QStringLiteral("asistenciaPromedioValue"))->text(),
              QStringLiteral("50.0%"));
    // Only this field has grades, so its average equals that of the group.
    EXPECT_EQ(texts(page, QStringLiteral("campoPromedio")), (QStringList{"7.0", "—", "—", "—", "—"}));
}

TEST_F(TrimestrePageTest, HolderChangesRedrawButKeepTheEditingTabsAndTheScroll) {
    QList<Alumno> alumnos;
    // The number is padded to two digits, from 00 to 44, so sorting by name keeps the order of the
    // list and alumnos.at(0) is the first row. So many rows also make the page taller than the
    // window.
    for (int i = 0; i < 45; ++i)
        alumnos.append(
            addAlumno(QStringLiteral("Apellido%1").arg(i, 2, 10, QChar('0')), QStringLiteral("Alumno")));
    const Evidencia examen = addEvidencia(addRasgo(kLenguajes, QStringLiteral("Examen"), 100), 1, "Examen");
    openPage(1, QSize(800, 600));

    // Finds the visible widget marked as the given tab, or null when that tab is hidden or not
    // built.
    auto editingTab = [&](int tab) -> QWidget* {
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            // A widget without the property converts to 0 and would pass for tab 0; isValid()
            // rules it out.
            if (widget->property("trimestreTab").toInt() == tab &&
                widget->property("trimestreTab").isValid() && widget->isVisible())
                return widget;
        }
        return nullptr;
    };
    // The addresses of both editing tabs are kept and compared at the end, to tell a kept tab from
    // a rebuilt one.
    QWidget* evidencias = editingTab(0);
    ASSERT_NE(evidencias, nullptr);
    selectTab(1);
    ASSERT_TRUE(waitUntil([&] { return editingTab(1) != nullptr && editingTab(0) == nullptr; }));
    QWidget* rasgos = editingTab(1);

    selectTab(2);
    // 45 students with five fields each, 225 chips: the list is complete, so the scroll range read
    // next covers all of it.
    ASSERT_TRUE(waitUntil([&] { return texts(page, QStringLiteral("promedioChip")).size() == 45 * 5; }));
    auto* scroll = findVisible<QScrollArea>(page, QStringLiteral("trimestreScroll"));
    // The middle, because a jump to the top or to the end would both be noticed there.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    const int position = scroll->verticalScrollBar()->value();
    ASSERT_GT(position, 0);

    grade(alumnos.at(0), examen, 9.5);
    // value(0) gives an empty string while the list has no chips, where at(0) would abort.
    ASSERT_TRUE(
        waitUntil([&] { return texts(page, QStringLiteral("promedioChip")).value(0) == "Lenguajes: 9.5"; }));
    // Lets the remaining layout work run, so that a late jump of the scroll bar would still be
    // caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), position);
    // Removed only after the scroll position was checked, because a shorter list changes the
    // range.
    scope().get<AlumnoProvider>().deleteAlumno(alumnos.at(44));
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("alumnosCard")).contains("| 44 Activos |"); }));
    EXPECT_EQ(texts(page, QStringLiteral("promedioNombre")).size(), 44);

    // Returning to an editing tab has to show the very same widget, since a rebuilt one would lose
    // what the teacher was typing.
    selectTab(0);
    EXPECT_EQ(editingTab(0), evidencias);
    selectTab(1);
    EXPECT_EQ(editingTab(1), rasgos);
}

TEST_F(TrimestrePageTest, AStoreThatRefusesTheLoadIsReportedNotFatal) {
    addAlumno(QStringLiteral("Ávila"), QStringLiteral("Ana"));
    // A group without traits gets the default ones written on its first load; the store refuses.
    StoreWriteLock lock(services->temp.storePath());
    // Without the lock the default traits would be written and the test would check nothing. The
    // lock is held until the test ends.
    ASSERT_TRUE(lock.held());
    openPage(1);
    // The message comes only when the store gives up on the write, so it is waited for.
    EXPECT_TRUE(waitUntil([&] {
        return harness->snack() == "No se pudieron cargar los datos del trimestre";
    })) << harness->snack().toStdString();
    // The page still shows its cards; with the write refused, the count of traits stays at 0.
    EXPECT_EQ(card(QStringLiteral("evaluacionesCard")),
              QStringLiteral("Evaluaciones | 5 Campos | 0 Rasgos NEM | Calificaciones ponderadas"));
    // The other tabs have to open as well, even though the load failed.
    selectTab(3);
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("statsTab")) != nullptr; }));
}

} // namespace

TEST_F(TrimestrePageTest, TheReportCardAndTheTraitsNoticeLeadWhereTheySay) {
    addAlumno(QStringLiteral("Ávila"), QStringLiteral("Ana"));
    // The only trait belongs to "Lenguajes", which leaves "Inglés" without one for the second half
    // of the test.
    addRasgo(kLenguajes, QStringLiteral("Examen"), 100);
    // Trimester 2, so the number in the dialog's text has to come from the page that was opened.
    openPage(2);

    QTest::mouseClick(shown(QStringLiteral("reporteCard")), Qt::LeftButton);
    QDialog* exportDialog = nullptr;
    // The click returns while the dialog stays open, so the dialog is looked for under the page
    // and kept for the checks.
    ASSERT_TRUE(waitUntil(
        [&] { return (exportDialog = findVisible<QDialog>(page, QStringLiteral("exportRegistroModal"))); }));
    EXPECT_TRUE(showsText(
        exportDialog, QStringLiteral("Selecciona las secciones a incluir en el reporte del trimestre 2:")));
    exportDialog->reject();
    // The dialog has to be gone before the page underneath is clicked again.
    ASSERT_TRUE(
        waitUntil([&] { return !findVisible<QDialog>(page, QStringLiteral("exportRegistroModal")); }));

    // "Inglés" has no trait: its "Nueva Actividad" explains why and leads to the traits tab.
    QWidget* ingles = nullptr;
    // The field cards share one object name; the "campo" property tells them apart.
    for (QWidget* section : page->findChildren<QWidget*>(QStringLiteral("campoCard"))) {
        if (section->isVisible() && section->property("campo").toString() == QStringLiteral("Inglés"))
            ingles = section;
    }
    ASSERT_NE(ingles, nullptr);
    QTest::mouseClick(findVisible<QAbstractButton>(ingles, QStringLiteral("nuevaActividadButton")),
                      Qt::LeftButton);
    QDialog* notice = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (notice = findVisible<QDialog>(page, QStringLiteral("sinRasgosDialog"))); }));
    QTest::mouseClick(notice->findChild<QPushButton*>(QStringLiteral("configurarRasgosButton")),
                      Qt::LeftButton);
    // Both sides of the switch are checked: the traits tab is visible and the evidence tab no
    // longer is.
    EXPECT_TRUE(
        waitUntil([&] { return findVisible(page, QStringLiteral("rasgosTrimestreTab")) != nullptr; }));
    EXPECT_EQ(findVisible(page, QStringLiteral("evidenciasTab")), nullptr);
}

// The roulette screen driven through its widgets.
#include "RuletaPage.h"
#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "GuiFixture.h"
#include "Icons.h"
#include "Roulette.h"
#include "RuletaWheel.h"
#include "TopBar.h"
#include "Uuid.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Plays the roulette page as a user would: students are stored first, the page is opened and
// loaded, and the tests click its buttons and read back what is visible. Chance is controlled by
// seeding the page's generator, and time by moving the spin animation to its end, so a test need
// not sit through a whole turn. The wheel, the list of participants, the list of excluded students
// and the banner show one shared state, so most tests compare several of them after a click.
class RuletaPageTest : public GuiFixture {
protected:
    const QString grupoId = newUuid();
    RuletaPage* page = nullptr;

    // An empty grupo means the group the page shows; another id places the student outside it. The
    // record is returned so that tests can use its id or full name.
    Alumno addAlumno(const QString& paterno, const QString& nombres, const QString& grupo = {}) {
        const Alumno alumno(newUuid(), grupo.isEmpty() ? grupoId : grupo, std::nullopt, paterno, std::nullopt,
                            nombres, QStringLiteral("F"), 13, std::nullopt, std::nullopt);
        scope().get<AlumnoProvider>().addAlumno(alumno);
        return alumno;
    }

    // Students have to be stored before this call in order to be on the wheel when it returns.
    // Calling it again pushes a new page and moves the page pointer to it.
    void openPage(QSize size = QSize(1100, 900)) {
        harness->shell->resize(size);
        page = new RuletaPage(scope(), grupoId, QStringLiteral("1° A"));
        harness->navigator().push(page);
        // The participants are there once the loading mark has gone; until then the lookups below
        // could find nothing.
        ASSERT_TRUE(waitUntil([&] { return !findVisible(page, QStringLiteral("ruletaLoading")); }));
    }

    // Gives null for a widget that exists but is hidden, so the tests also use it to check that
    // something is not on screen.
    template <typename T = QWidget> T* shown(const QString& name) { return findVisible<T>(page, name); }
    QPushButton* girar() { return shown<QPushButton>(QStringLiteral("girarButton")); }
    // An animation is not a widget and has no visibility, so it is looked up directly, running or
    // not.
    QVariantAnimation* spin() {
        return page->findChild<QVariantAnimation*>(QStringLiteral("ruletaSpinAnimation"));
    }
    // Dereferences the result, so call it only while the banner widget is on screen; with no
    // winner its text is empty.
    QString banner() { return shown<RuletaBanner>(QStringLiteral("ruletaBanner"))->text(); }
    RuletaWheel* wheel() { return shown<RuletaWheel>(QStringLiteral("ruletaWheel")); }
    void finishSpin() {
        // Moving the time to the full duration ends the animation and leaves the wheel at its end
        // value, so the page goes through its normal end of a spin.
        spin()->setCurrentTime(spin()->duration());
        // The button gets its idle text back when the page has handled the end of the spin.
        ASSERT_TRUE(waitUntil([&] { return girar()->text() == QStringLiteral("¡Girar Ruleta!"); }));
        // The rebuilt rows are shown on the next turn of the event loop.
        ASSERT_TRUE(waitUntil([&] { return !buttons(QStringLiteral("quitarParticipante")).isEmpty(); }));
    }

    // Visible labels of that name in reading order.
    QStringList texts(const QString& name) {
        QList<QLabel*> labels;
        for (QLabel* label : page->findChildren<QLabel*>(name)) {
            if (label->isVisible())
                labels.append(label);
        }
        // Compares heights alone, which is enough for lists with one entry per line; findChildren
        // by itself says nothing about the position on screen.
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        QStringList result;
        for (QLabel* label : labels)
            result.append(label->text());
        return result;
    }
    // Sorted like texts, so the button at a given index belongs to the name at the same index in
    // the matching list.
    QList<QAbstractButton*> buttons(const QString& name) {
        QList<QAbstractButton*> result;
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>(name)) {
            if (button->isVisible())
                result.append(button);
        }
        std::sort(result.begin(), result.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return result;
    }
    // Clicks and waits for the panel to show the new state.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // The lists are rebuilt through the event loop; without this turn the next lookup could
        // see the old rows.
        QCoreApplication::processEvents();
    }
    // The page marks the winning row with a dynamic property. The result is empty when no visible
    // row carries it.
    QString winnerRow() {
        for (QWidget* row : page->findChildren<QWidget*>(QStringLiteral("participanteRow"))) {
            if (row->isVisible() && row->property("winner").toBool())
                return row->findChild<QLabel*>(QStringLiteral("participanteNombre"))->text();
        }
        return {};
    }
};

TEST_F(RuletaPageTest, SpinsNameTheSegmentTheRuleFindsUnderThePointer) {
    const QStringList nombres = {"Ana", "Beto", "Caro", "Dani", "Eva"};
    QList<Alumno> grupo;
    // grupo keeps the order in which the students are added. The index computed below picks the
    // right name only while the page lists them in that same order.
    for (const QString& nombre : nombres)
        grupo.append(addAlumno(QStringLiteral("Ávila"), nombre));
    openPage();
    EXPECT_EQ(page->topBar()->titleLabel()->text(), QStringLiteral("Ruleta - 1° A"));
    EXPECT_EQ(wheel()->names().size(), 5);
    EXPECT_EQ(girar()->text(), QStringLiteral("¡Girar Ruleta!"));
    EXPECT_TRUE(banner().isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("ruletaNota")));
    EXPECT_FALSE(shown(QStringLiteral("quitarButton")));
    EXPECT_EQ(spin()->duration(), 4500);
    EXPECT_EQ(spin()->easingCurve().type(), QEasingCurve::OutCubic);

    // Two generators with the same seed give the same numbers, provided they are drawn in the same
    // order and with the same calls.
    page->seedRandom(77);
    QRandomGenerator replay(77);
    // Lives outside the loop because the angle carries over: each spin starts where the last one
    // stopped.
    RouletteState expected;
    expected.reset(grupo);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        click(girar());
        EXPECT_EQ(girar()->text(), QStringLiteral("Girando..."));
        EXPECT_FALSE(girar()->isEnabled());
        EXPECT_TRUE(buttons(QStringLiteral("quitarParticipante")).isEmpty());
        EXPECT_TRUE(banner().isEmpty());
        // The target is settled at the press, before the wheel moves, so it can be compared with
        // the replayed one right away.
        const double target = spin()->endValue().toDouble();
        // A second press while the wheel turns changes nothing.
        page->findChild<QPushButton*>(QStringLiteral("girarButton"))->click();
        EXPECT_EQ(spin()->endValue().toDouble(), target);

        // bounded excludes its upper limit, so the + 1 lets the maximum number of extra turns come
        // up too.
        const int extra = int(replay.bounded(kRouletteMaxExtraTurns + 1));
        // The turns are drawn in a statement of their own, before the fraction. As two arguments
        // of one call, C++ would not fix their order and the replay could go out of step.
        const double expectedTarget = rouletteSpinTarget(extra, replay.generateDouble());
        EXPECT_DOUBLE_EQ(target, expectedTarget);
        const int index = expected.finishSpin(expectedTarget);

        finishSpin();
        const QString winner = grupo.at(index).nombreCompleto();
        // The banner, the marked row and the wheel's rotation must all agree with the rule's own
        // result, not just with each other.
        EXPECT_EQ(banner(), QStringLiteral("¡%1!").arg(winner));
        EXPECT_EQ(winnerRow(), winner);
        EXPECT_DOUBLE_EQ(wheel()->rotation(), expected.angle());
        EXPECT_TRUE(shown(QStringLiteral("quitarButton")));
        // The remove buttons are back on all five rows; during the spin there were none.
        EXPECT_EQ(buttons(QStringLiteral("quitarParticipante")).size(), 5);
        EXPECT_TRUE(girar()->isEnabled());
    }
}

TEST_F(RuletaPageTest, RemoveRestoreAndResetMoveStudentsBetweenTheLists) {
    for (const char* nombre : {"Ana", "Beto", "Caro", "Dani"})
        addAlumno(QStringLiteral("Bravo"), QString::fromUtf8(nombre));
    openPage();
    // Looked up with findChild because the button is still hidden, and shown would return null.
    auto* reiniciar = page->findChild<QToolButton*>(QStringLiteral("reiniciarButton"));
    EXPECT_FALSE(reiniciar->isVisible());
    EXPECT_EQ(texts(QStringLiteral("ruletaContador")), QStringList({"4 participantes"}));

    page->seedRandom(5);
    click(girar());
    finishSpin();
    // Takes off the opening and closing marks: "¡Bravo Ana!" has 11 characters, and mid(1, 9)
    // leaves "Bravo Ana".
    const QString winner = banner().mid(1, banner().size() - 2);
    click(shown<QPushButton>(QStringLiteral("quitarButton")));
    EXPECT_TRUE(banner().isEmpty());
    // Taking a student out changes the segments, so the old angle no longer points at the winner
    // and the wheel goes back to zero.
    EXPECT_EQ(wheel()->rotation(), 0.0);
    EXPECT_FALSE(shown(QStringLiteral("quitarButton")));
    EXPECT_EQ(texts(QStringLiteral("excluidoNombre")), QStringList({winner}));
    EXPECT_FALSE(texts(QStringLiteral("participanteNombre")).contains(winner));
    EXPECT_EQ(texts(QStringLiteral("excluidosTitle")), QStringList({"Excluidos (1)"}));
    EXPECT_EQ(texts(QStringLiteral("ruletaContador")), QStringList({"3 participantes"}));
    EXPECT_TRUE(reiniciar->isVisible());

    // The close mark of the first row.
    const QString first = texts(QStringLiteral("participanteNombre")).first();
    click(buttons(QStringLiteral("quitarParticipante")).first());
    // The excluded list keeps the order of removal, so the first restore button below belongs to
    // the winner.
    EXPECT_EQ(texts(QStringLiteral("excluidoNombre")), QStringList({winner, first}));
    EXPECT_EQ(wheel()->names(), texts(QStringLiteral("participanteNombre")));

    // Restoring puts the student at the end of the wheel.
    click(buttons(QStringLiteral("restaurarButton")).first());
    EXPECT_EQ(texts(QStringLiteral("participanteNombre")).last(), winner);
    EXPECT_EQ(wheel()->names().last(), winner);
    EXPECT_EQ(texts(QStringLiteral("excluidoNombre")), QStringList({first}));

    click(reiniciar);
    // The order in which the students were stored. The restored winner had moved to the end, so
    // this shows that a reset rebuilds the list and does not merely append the excluded ones.
    const QStringList orden = {"Bravo Ana", "Bravo Beto", "Bravo Caro", "Bravo Dani"};
    EXPECT_EQ(texts(QStringLiteral("participanteNombre")), orden);
    EXPECT_EQ(wheel()->names(), orden);
    EXPECT_TRUE(texts(QStringLiteral("excluidoNombre")).isEmpty());
    EXPECT_FALSE(reiniciar->isVisible());
}

TEST_F(RuletaPageTest, CalledStudentsLeaveTheWheelUntilEveryoneHadATurn) {
    for (const char* nombre : {"Ana", "Beto", "Caro"})
        addAlumno(QStringLiteral("Bravo"), QString::fromUtf8(nombre));
    openPage();
    auto* quitarSalidos = shown<QCheckBox>(QStringLiteral("quitarSalidosSwitch"));
    ASSERT_NE(quitarSalidos, nullptr);
    EXPECT_FALSE(quitarSalidos->isChecked());
    click(quitarSalidos);
    page->seedRandom(7);

    QStringList called;
    // Two rounds are enough for three students, because a spin needs at least two on the wheel.
    for (int round = 0; round < 2; ++round) {
        click(girar());
        finishSpin();
        called.append(banner().mid(1, banner().size() - 2));
        // The winner stays on the wheel, under the pointer, until the next spin.
        EXPECT_EQ(wheel()->names().size(), 3 - round);
    }
    EXPECT_NE(called.at(0), called.at(1));
    // The third click takes the second winner out: one student left, the round is over.
    click(girar());
    // The press removes the second winner but starts no spin, because one student is not enough.
    EXPECT_EQ(spin()->state(), QAbstractAnimation::Stopped);
    // Excluded in the order they were called, and with a reason that tells them apart from
    // students taken out by hand.
    EXPECT_EQ(texts(QStringLiteral("excluidoNombre")), called);
    EXPECT_EQ(texts(QStringLiteral("excluidoMotivo")), QStringList({"Ya salió", "Ya salió"}));
    EXPECT_TRUE(
        showsText(page, QStringLiteral("Todos pasaron ya: pulsa «Reiniciar» para empezar otra ronda")));
    EXPECT_FALSE(girar()->isEnabled());
    EXPECT_EQ(texts(QStringLiteral("ruletaContador")), QStringList({"1 participante"}));

    click(page->findChild<QToolButton*>(QStringLiteral("reiniciarButton")));
    EXPECT_EQ(wheel()->names().size(), 3);
    EXPECT_TRUE(girar()->isEnabled());
}

TEST_F(RuletaPageTest, OnlyPresentTodayLeavesAbsentStudentsOffTheWheel) {
    const Alumno ana = addAlumno(QStringLiteral("Cruz"), QStringLiteral("Ana"));
    const Alumno beto = addAlumno(QStringLiteral("Cruz"), QStringLiteral("Beto"));
    addAlumno(QStringLiteral("Cruz"), QStringLiteral("Caro"));
    const QDate today = QDate::currentDate();
    // Beto is absent today, Ana was absent yesterday and Caro has no record. Leaving out Beto
    // alone shows that just today's absences count and that no record means present.
    scope().get<AsistenciaProvider>().saveAsistenciasChanges(
        {Asistencia(newUuid(), grupoId, beto.id(), today, EstadoAsistencia::falta),
         Asistencia(newUuid(), grupoId, ana.id(), today.addDays(-1), EstadoAsistencia::falta)},
        grupoId, today.year(), today.month());
    openPage();
    click(shown<QCheckBox>(QStringLiteral("soloPresentesSwitch")));
    EXPECT_EQ(wheel()->names(), QStringList({"Cruz Ana", "Cruz Caro"}));
    EXPECT_EQ(texts(QStringLiteral("excluidoNombre")), QStringList({"Cruz Beto"}));
    EXPECT_EQ(texts(QStringLiteral("excluidoMotivo")), QStringList({"Falta hoy"}));

    // Everyone else taken out by hand: the panel stays, so the switch can still be turned off.
    click(buttons(QStringLiteral("quitarParticipante")).first());
    // The buttons are looked up again, as the first click rebuilt the rows: the first press takes
    // Ana out, the second Caro.
    click(buttons(QStringLiteral("quitarParticipante")).first());
    EXPECT_TRUE(showsText(page, QStringLiteral("Nadie en la ruleta: todos faltan hoy o fueron quitados")));
    click(shown<QCheckBox>(QStringLiteral("soloPresentesSwitch")));
    // Turning the switch off brings back the student it had left out. The two removed by hand stay
    // out, so the causes are kept apart.
    EXPECT_EQ(wheel()->names(), QStringList({"Cruz Beto"}));
    EXPECT_EQ(texts(QStringLiteral("excluidoMotivo")), QStringList({"Quitado", "Quitado"}));
}

TEST_F(RuletaPageTest, FewerThanTwoParticipantsCannotSpin) {
    addAlumno(QStringLiteral("Cruz"), QStringLiteral("Ana"));
    addAlumno(QStringLiteral("Cruz"), QStringLiteral("Beto"));
    openPage();
    EXPECT_TRUE(girar()->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("ruletaNota")));

    click(buttons(QStringLiteral("quitarParticipante")).first());
    EXPECT_FALSE(girar()->isEnabled());
    EXPECT_TRUE(showsText(page, QStringLiteral("Se necesitan al menos 2 alumnos para girar")));
    // Calls click on the button itself, which does nothing while it is disabled, so the animation
    // must still be stopped.
    page->findChild<QPushButton*>(QStringLiteral("girarButton"))->click();
    EXPECT_EQ(spin()->state(), QAbstractAnimation::Stopped);

    // Nobody left on the wheel: only the notice, and "Reiniciar" to bring them back.
    click(buttons(QStringLiteral("quitarParticipante")).first());
    // With one student the wheel is still drawn; with none it is not on screen at all.
    EXPECT_FALSE(wheel());
    EXPECT_TRUE(showsText(page, QStringLiteral("No hay alumnos en este grupo")));
    click(page->findChild<QToolButton*>(QStringLiteral("reiniciarButton")));
    EXPECT_EQ(wheel()->names(), QStringList({"Cruz Ana", "Cruz Beto"}));
}

TEST_F(RuletaPageTest, GroupWithoutStudentsShowsOnlyTheNotice) {
    // The stored student belongs to another group, so the notice proves that the page filters by
    // group and not merely that the store is empty.
    addAlumno(QStringLiteral("Otro"), QStringLiteral("Grupo"), newUuid());
    openPage();
    EXPECT_TRUE(showsText(page, QStringLiteral("No hay alumnos en este grupo")));
    EXPECT_FALSE(wheel());
    // Here the button is not shown at all, whereas with a single participant it is shown but
    // disabled.
    EXPECT_FALSE(girar());
}

TEST_F(RuletaPageTest, IconsAreInTheBundledFont) {
    // The names are repeated by hand, so an icon newly used by the page has to be added here to be
    // covered.
    for (const char* name : {"casino", "sync", "refresh", "hourglass_top", "touch_app", "emoji_events",
                             "groups", "person_remove", "close", "undo"})
        EXPECT_TRUE(materialIconFont().hasIcon(QString::fromLatin1(name))) << name;
}

// A 45-name wheel mid-spin and after a win, at the largest and the smallest window; the pictures
// are kept for a look, and the layout must fit the small window.
TEST_F(RuletaPageTest, LargeGroupFitsBothWindowSizes) {
    const QStringList paternos = {"Hernández", "García", "Martínez", "López",  "González",
                                  "Rodríguez", "Pérez",  "Sánchez",  "Ramírez"};
    const QStringList nombres = {"María Fernanda", "José Luis", "Ana", "Juan Pablo", "Guadalupe"};
    // Nine surnames by five given names make 45 different pairs: i = 10 gives surname 1 and given
    // name 1, "García José Luis", and i = 44 gives "Ramírez Guadalupe".
    for (int i = 0; i < 45; ++i)
        addAlumno(paternos.at(i % paternos.size()), nombres.at(i / paternos.size()));
    const QString dir = QDir::tempPath() + QStringLiteral("/ruleta-shots");
    QDir().mkpath(dir);
    for (const QSize size : {QSize(1100, 900), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        openPage(size);
        // The size checks and the pictures need a wheel that has been through layout; before that
        // its width can be zero.
        ASSERT_TRUE(waitUntil([&] { return wheel() && wheel()->width() > 0; }));
        page->seedRandom(45);
        click(girar());
        // A third of the 4500 ms, so the picture shows the wheel while it is still turning.
        spin()->setCurrentTime(1500);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        EXPECT_TRUE(
            harness->shell->grab().save(dir + QStringLiteral("/spin-") + tag + QStringLiteral(".png")));
        finishSpin();
        ASSERT_TRUE(waitUntil([&] { return !banner().isEmpty(); }));
        // Waits for the banner's own animation to stop, so that the picture does not catch it half
        // faded.
        auto* fade = shown(QStringLiteral("ruletaBanner"))->findChild<QVariantAnimation*>();
        ASSERT_TRUE(waitUntil([&] { return fade->state() == QAbstractAnimation::Stopped; }));

        // The winner's row is scrolled into the panel's view.
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* row : page->findChildren<QWidget*>(QStringLiteral("participanteRow"))) {
                if (row->isVisible() && row->property("winner").toBool())
                    return !row->visibleRegion().isEmpty();
            }
            return false;
        }));

        EXPECT_TRUE(
            harness->shell->grab().save(dir + QStringLiteral("/win-") + tag + QStringLiteral(".png")));

        // Everything stays inside the window: the wheel, the button and the panel.
        const QRect window = page->rect();
        // The casts give the list a single element type, which the range-based loop needs to
        // deduce it.
        for (QWidget* part : {static_cast<QWidget*>(wheel()), static_cast<QWidget*>(girar()),
                              shown(QStringLiteral("ruletaPanel"))}) {
            // Mapped to the page's coordinates, since each part's own position is relative to its
            // parent.
            const QRect box(part->mapTo(page, QPoint()), part->size());
            EXPECT_TRUE(window.contains(box)) << part->objectName().toStdString();
        }
        EXPECT_GE(std::min(wheel()->width(), wheel()->height()), 300);

        // With five students out, the excluded list scrolls inside its 140 pixels.
        click(shown<QPushButton>(QStringLiteral("quitarButton")));
        auto* reiniciar = page->findChild<QToolButton*>(QStringLiteral("reiniciarButton"));
        click(girar());
        // A reset during the spin would change the segments under a target already chosen, so the
        // button is locked until the spin ends.
        EXPECT_FALSE(reiniciar->isEnabled());
        finishSpin();
        EXPECT_TRUE(reiniciar->isEnabled());
        click(shown<QPushButton>(QStringLiteral("quitarButton")));
        for (int i = 0; i < 3; ++i) {
            // Two winners are already out, so 45 - 2 = 43 rows are left, and one fewer after each
            // pass. Waiting for the exact count avoids pressing a button of the old list.
            ASSERT_TRUE(
                waitUntil([&] { return buttons(QStringLiteral("quitarParticipante")).size() == 43 - i; }));
            // The index moves along while the list shrinks, so the rows removed are those first at
            // positions 0, 2 and 4.
            click(buttons(QStringLiteral("quitarParticipante")).at(i));
        }
        // Two winners and three removed by hand.
        ASSERT_TRUE(waitUntil([&] { return texts(QStringLiteral("excluidoNombre")).size() == 5; }));
        QWidget* excluidos = shown(QStringLiteral("excluidosSection"));
        EXPECT_TRUE(page->rect().contains(QRect(excluidos->mapTo(page, QPoint()), excluidos->size())));
        EXPECT_TRUE(
            harness->shell->grab().save(dir + QStringLiteral("/excluded-") + tag + QStringLiteral(".png")));
    }
}

} // namespace

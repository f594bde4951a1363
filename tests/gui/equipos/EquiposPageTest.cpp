// The team builder driven like the teacher: choosing a mode and a number, generating, reshuffling and
// going back to the configuration.
#include "EquiposPage.h"
#include "AlumnoProvider.h"
#include "GuiFixture.h"
#include "Icons.h"
#include "KeyValueStore.h"
#include "Uuid.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Drives the page through object names and dynamic properties. The usual order is seedAlumnos,
// openPage, choose, generate, then teams or sizes to read the result; click on "configurarButton"
// leads back to the configuration, where choose can be used again.
class EquiposPageTest : public GuiFixture {
protected:
    // Shared by seedAlumnos and openPage: the page finds the seeded students because both use this
    // id.
    const QString grupoId = newUuid();
    EquiposPage* page = nullptr;

    // Numbering restarts at 0 on each call, so a second call repeats names although the ids
    // differ. Tests that compare names seed once.
    void seedAlumnos(int count) {
        for (int i = 0; i < count; ++i) {
            // Every third student a girl, so both avatars show.
            const QString genero = i % 3 == 0 ? QStringLiteral("Femenino") : QStringLiteral("Masculino");
            // The surname number is padded to two digits, so names sort as text in numeric order
            // up to 99: "Apellido02" comes before "Apellido10".
            scope().get<AlumnoProvider>().addAlumno(
                Alumno(newUuid(), grupoId, std::nullopt,
                       QStringLiteral("Apellido%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Pérez"),
                       QStringLiteral("Alumno %1").arg(i), genero, 13, std::nullopt, std::nullopt));
        }
    }

    void openPage(QSize size = QSize(1100, 900)) {
        harness->shell->resize(size);
        page = new EquiposPage(scope(), grupoId, QStringLiteral("Primer grado \"A\" - 2025-2026"));
        harness->navigator().push(page);
        ASSERT_TRUE(waitUntil([&] {
            // Either view ends the wait, because with too few students the page shows the minimum
            // message in place of the configuration.
            return shown(QStringLiteral("equiposConfiguracion")) || shown(QStringLiteral("equiposMinimo"));
        }));
    }
    QWidget* shown(const QString& objectName) { return findVisible(page, objectName); }
    QString text(const QString& objectName) {
        auto* label = findVisible<QLabel>(page, objectName);
        return label ? label->text() : QStringLiteral("<none>");
    }
    void click(const QString& objectName) {
        QWidget* widget = shown(objectName);
        ASSERT_NE(widget, nullptr) << objectName.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Matches the chip's "valor" property and not its caption. Hidden chips are skipped, and null
    // means that the value is not on offer.
    QPushButton* valueChip(int value) {
        for (auto* chip : page->findChildren<QPushButton*>(QStringLiteral("valueChip"))) {
            if (chip->isVisible() && chip->property("valor").toInt() == value)
                return chip;
        }
        return nullptr;
    }
    QList<int> offeredValues() {
        QList<int> values;
        for (auto* chip : page->findChildren<QPushButton*>(QStringLiteral("valueChip"))) {
            if (chip->isVisible())
                values.append(chip->property("valor").toInt());
        }
        return values;
    }
    // The mode has to come first, since switching it drops a value chosen earlier. The value chip
    // is looked up after that click, so it is the one then on screen.
    void choose(const QString& modeChip, int value) {
        click(modeChip);
        QPushButton* chip = valueChip(value);
        ASSERT_NE(chip, nullptr) << value;
        QTest::mouseClick(chip, Qt::LeftButton);
    }
    // Requires a chosen value, as the button is disabled without one, and returns once the grid is
    // visible so that teams can read it.
    void generate() {
        auto* button = findVisible<QPushButton>(page, QStringLiteral("generarEquiposButton"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("equiposGrid")) != nullptr; }));
    }
    // The visible result: per team, in team order, its name, count text and members' names.
    struct Team {
        QString name, count;
        QStringList members;
    };
    // Cards are sorted by their "equipo" number, so the result does not depend on the order in
    // which findChildren returns them. Members keep the order of their labels, which the scripted
    // deal relies on.
    QList<Team> teams() {
        QList<QWidget*> cards;
        for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("equipoCard"))) {
            if (card->isVisible())
                cards.append(card);
        }
        std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) {
            return a->property("equipo").toInt() < b->property("equipo").toInt();
        });
        QList<Team> result;
        for (QWidget* card : cards) {
            Team team;
            // The name and count labels are used without a null check, so every visible card must
            // contain both.
            team.name = card->findChild<QLabel*>(QStringLiteral("equipoNombre"))->text();
            team.count = card->findChild<QLabel*>(QStringLiteral("equipoIntegrantes"))->text();
            for (QLabel* name : card->findChildren<QLabel*>(QStringLiteral("equipoMiembroNombre")))
                team.members.append(name->text());
            result.append(team);
        }
        return result;
    }
    QList<int> sizes() {
        QList<int> result;
        for (const Team& team : teams())
            result.append(int(team.members.size()));
        return result;
    }
    // Ends the fade-in (checking the cards are left without their fading effect) and, when
    // TAVORU_SHOTS_DIR names a folder, saves a picture of the window there for looking at the screen.
    void shot(const QString& name) {
        page->finishFadeIn();
        // When the grid is not on screen, as in the configuration pictures, both sides are null
        // and the check passes.
        ASSERT_EQ(findVisible(page, QStringLiteral("equiposGrid"))
                      ? findVisible(page, QStringLiteral("equiposGrid"))->graphicsEffect()
                      : nullptr,
                  nullptr);
        const QString dir = qEnvironmentVariable("TAVORU_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        // The page itself may also carry an effect, which would show in the picture, so the grab
        // waits until it is gone.
        ASSERT_TRUE(waitUntil([&] { return page->graphicsEffect() == nullptr; }));
        QDir().mkpath(dir);
        // Let the scrolling areas settle their bars after the last layout change.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(harness->shell->grab().save(QStringLiteral("%1/%2.png").arg(dir, name)));
    }
};

TEST_F(EquiposPageTest, IconsOfTheScreenExistInTheBundledFont) {
    // The names are listed by hand, so an icon newly used by the screen is checked only once it is
    // added here.
    for (const char* name : {"groups", "group_off", "grid_view", "person", "shuffle", "arrow_back", "face",
                             "face_retouching_natural", "info"})
        EXPECT_TRUE(materialIconFont().hasIcon(QString::fromLatin1(name))) << name;
}

TEST_F(EquiposPageTest, TooFewOrNoStudentsShowTheMinimumMessage) {
    // Students are added on top of the previous case's: 0, then 1, then 3.
    const struct {
        // The number added in this case, while cantidad states the running total: 0, 0 + 1 = 1, 1
        // + 2 = 3. All stay below the minimum of 4, and 1 needs the singular.
        int added;
        const char* cantidad;
    } cases[] = {{0, "Actualmente: 0 alumnos"}, {1, "Actualmente: 1 alumno"}, {2, "Actualmente: 3 alumnos"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cantidad);
        if (c.added)
            seedAlumnos(c.added);
        openPage();
        EXPECT_TRUE(showsText(page, QStringLiteral("Equipos - Primer grado \"A\" - 2025-2026")));
        EXPECT_EQ(text(QStringLiteral("equiposMinimoMensaje")),
                  QStringLiteral("Se necesitan al menos 4 alumnos"));
        EXPECT_EQ(text(QStringLiteral("equiposMinimoCantidad")), QString::fromUtf8(c.cantidad));
        EXPECT_EQ(shown(QStringLiteral("generarEquiposButton")), nullptr);
        if (c.added == 2)
            shot(QStringLiteral("minimo-1100"));
        // Removes this page so that the next case opens a new one, which has to count the students
        // again.
        harness->navigator().pop();
    }
}

TEST_F(EquiposPageTest, GeneratingDealsEveryStudentOnceInTheChosenTeams) {
    seedAlumnos(7);
    openPage();
    EXPECT_EQ(text(QStringLiteral("equiposDisponibles")), QStringLiteral("7 alumnos disponibles"));
    // With 7 students, 3 teams get 3, 2 and 2 members; a fourth team would leave somebody alone,
    // so 4 is not offered.
    EXPECT_EQ(offeredValues(), QList<int>({2, 3}));
    // No value yet: no preview and nothing to generate.
    EXPECT_EQ(shown(QStringLiteral("equiposPreview")), nullptr);
    EXPECT_FALSE(findVisible<QPushButton>(page, QStringLiteral("generarEquiposButton"))->isEnabled());

    QStringList everyone;
    for (const Alumno& alumno : scope().get<AlumnoProvider>().alumnos())
        everyone.append(alumno.nombreCompleto());
    // Sorted so that it can be compared with the dealt names, whose order is random.
    everyone.sort();

    struct Case {
        const char* modeChip;
        int value;
        QString question, preview;
        QList<int> sizes;
    };
    // Students left over go one each to the first teams. 7 in 3 teams is 2 each with 1 left, so 3,
    // 2, 2; asking for 2 per team gives 7 / 2 = 3 teams and the same sizes; 7 in 2 teams gives 4
    // and 3.
    const Case cases[] = {
        {"modoCantidadChip",
         3,
         QStringLiteral("¿Cuántos equipos?"),
         QStringLiteral("1 de 3 y 2 de 2"),
         {3, 2, 2}},
        {"modoParticipantesChip",
         2,
         QStringLiteral("¿Cuántos alumnos por equipo?"),
         QStringLiteral("2 por equipo → 3 equipos (+1 extra)"),
         {3, 2, 2}},
        {"modoCantidadChip",
         2,
         QStringLiteral("¿Cuántos equipos?"),
         QStringLiteral("1 de 4 y 1 de 3"),
         {4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview.toStdString());
        choose(QString::fromLatin1(c.modeChip), c.value);
        EXPECT_EQ(text(QStringLiteral("equiposPregunta")), c.question);
        EXPECT_EQ(text(QStringLiteral("equiposPreviewLabel")), c.preview);
        generate();
        EXPECT_EQ(text(QStringLiteral("equiposResultTitle")),
                  QStringLiteral("%1 Equipos Generados").arg(c.sizes.size()));
        const QList<Team> result = teams();
        EXPECT_EQ(sizes(), c.sizes);
        QStringList dealt, names;
        for (const Team& team : result) {
            EXPECT_EQ(team.count, QStringLiteral("%1 integrantes").arg(team.members.size()));
            EXPECT_TRUE(teamNames().contains(team.name)) << team.name.toStdString();
            names.append(team.name);
            dealt += team.members;
        }
        dealt.sort();
        // Equality of the sorted lists covers both errors at once: a student left out or dealt
        // twice would make them differ.
        EXPECT_EQ(dealt, everyone);
        names.removeDuplicates();
        // Removing duplicates must not shorten the list, so no two teams share a name.
        EXPECT_EQ(names.size(), result.size());
        click(QStringLiteral("configurarButton"));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("equiposConfiguracion")) != nullptr; }));
        // The configuration is kept: same mode, same value, same preview.
        EXPECT_EQ(text(QStringLiteral("equiposPreviewLabel")), c.preview);
        EXPECT_EQ(shown(QStringLiteral("equipoCard")), nullptr);
    }
}

// Eight students are used because 4 is then offered in both modes: 4 teams of 2, or 2 teams of 4.
// The same value can thus be looked up after the switch to see that it is no longer selected.
TEST_F(EquiposPageTest, SwitchingTheModeDropsTheChosenValue) {
    seedAlumnos(8);
    openPage();
    choose(QStringLiteral("modoCantidadChip"), 4);
    auto* generar = findVisible<QPushButton>(page, QStringLiteral("generarEquiposButton"));
    EXPECT_TRUE(generar->isEnabled());
    EXPECT_EQ(text(QStringLiteral("equiposPreviewLabel")), QStringLiteral("4 equipos de 2"));
    click(QStringLiteral("modoParticipantesChip"));
    // Uses the pointer taken before the switch, so the button is expected to stay the same widget
    // across modes.
    EXPECT_FALSE(generar->isEnabled());
    EXPECT_EQ(shown(QStringLiteral("equiposPreview")), nullptr);
    EXPECT_FALSE(valueChip(4)->property("selected").toBool());
    EXPECT_TRUE(shown(QStringLiteral("modoParticipantesChip"))->property("selected").toBool());
    EXPECT_FALSE(shown(QStringLiteral("modoCantidadChip"))->property("selected").toBool());
    // Clicking the button that is off generates nothing.
    QTest::mouseClick(generar, Qt::LeftButton);
    EXPECT_EQ(shown(QStringLiteral("equiposGrid")), nullptr);
}

TEST_F(EquiposPageTest, ReshufflingKeepsTheSizesAndDealsAfresh) {
    seedAlumnos(26);
    openPage();
    choose(QStringLiteral("modoCantidadChip"), 4);
    generate();
    const QList<Team> first = teams();
    // 26 = 4 × 6 + 2, so the first two teams get one student more.
    ASSERT_EQ(sizes(), QList<int>({7, 7, 6, 6}));
    // With 26 students, two independent shuffles agree on every team only by extreme chance.
    bool changed = false;
    // Stops at the first deal that differs; the extra attempts make a chance repetition even less
    // likely to fail the test.
    for (int attempt = 0; attempt < 3 && !changed; ++attempt) {
        click(QStringLiteral("mezclarButton"));
        ASSERT_TRUE(waitUntil([&] {
            return shown(QStringLiteral("equiposGrid")) && teams().size() == 4 &&
                   shown(QStringLiteral("mezclarButton"));
        }));
        EXPECT_EQ(sizes(), QList<int>({7, 7, 6, 6}));
        // The lists are compared in order, so the same members in another order count as a new
        // deal too.
        changed = teams().at(0).members != first.at(0).members;
    }
    EXPECT_TRUE(changed);
}

TEST_F(EquiposPageTest, ScriptedShuffleDealsInTurnAndNamesInOrder) {
    seedAlumnos(4);
    openPage();
    // A source that always draws its top value leaves every list in its order.
    page->setRandomSource([](quint32 bound) { return bound - 1; });
    // The source must be set before generate, which makes the draws. 4 students at 2 per team give
    // 2 teams.
    choose(QStringLiteral("modoParticipantesChip"), 2);
    generate();
    const QList<Alumno>& alumnos = scope().get<AlumnoProvider>().alumnos();
    const QList<Team> result = teams();
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result.at(0).name, QStringLiteral("Equipo Águilas"));
    EXPECT_EQ(result.at(1).name, QStringLiteral("Equipo Jaguares"));
    // Dealing in turn puts students 0 and 2 in the first team and 1 and 3 in the second; dealing
    // in blocks would have given 0 and 1.
    EXPECT_EQ(result.at(0).members,
              QStringList({alumnos.at(0).nombreCompleto(), alumnos.at(2).nombreCompleto()}));
    EXPECT_EQ(result.at(1).members,
              QStringList({alumnos.at(1).nombreCompleto(), alumnos.at(3).nombreCompleto()}));
    // seedAlumnos makes students 0 and 3 girls and 1 and 2 boys, so four students are enough for
    // both avatars.
    EXPECT_NE(findVisible(page, QStringLiteral("avatarFemenino")), nullptr);
    EXPECT_NE(findVisible(page, QStringLiteral("avatarMasculino")), nullptr);
}

TEST_F(EquiposPageTest, GridColumnsAndCardShapeAtBothSizes) {
    seedAlumnos(26);
    for (const QSize size : {QSize(1100, 900), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        openPage(size);
        const QString suffix = QString::number(size.width());
        // This choice serves the configuration picture alone; the loop below chooses its own
        // numbers.
        choose(QStringLiteral("modoCantidadChip"), 4);
        shot(QStringLiteral("configuracion-") + suffix);
        // Pairs the number of teams with the columns expected at both window sizes: 3 teams fill
        // one row of 3, and 8 teams take 4 columns.
        for (const auto& [teamsCount, columns] : {std::pair{3, 3}, std::pair{8, 4}}) {
            choose(QStringLiteral("modoCantidadChip"), teamsCount);
            generate();
            shot(QStringLiteral("equipos%1-").arg(teamsCount) + suffix);
            QList<QWidget*> cards;
            for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("equipoCard")))
                if (card->isVisible())
                    cards.append(card);
            ASSERT_EQ(cards.size(), teamsCount);
            // Cards in one column share their left edge, so the number of distinct x values is the
            // number of columns.
            QSet<int> xs;
            for (QWidget* card : cards) {
                xs.insert(card->x());
                // Width over height: a card 170 wide should be 200 high. The tolerance covers
                // rounding to whole pixels.
                EXPECT_NEAR(double(card->width()) / card->height(), 0.85, 0.01);
                // Cards stay inside the screen's width.
                EXPECT_LE(card->mapTo(page, QPoint(card->width(), 0)).x(), page->width());
            }
            EXPECT_EQ(xs.size(), columns);
            // The next pass needs the mode and value chips, which belong to the configuration
            // view.
            click(QStringLiteral("configurarButton"));
            ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("equiposConfiguracion")) != nullptr; }));
        }
        harness->navigator().pop();
    }
}

} // namespace

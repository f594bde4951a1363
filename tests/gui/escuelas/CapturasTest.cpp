// Pictures of every screen and form at the largest and the smallest window size, for looking at
// the layout; runs only when TAVORU_SCREENSHOT_DIR names a folder.
#include "EscuelasTestSupport.h"

#include <QDir>
#include <QTabWidget>

using namespace tavoru;
using namespace tavoru::test;

namespace {

using CapturasTest = EscuelasFixture;

// The records are seeded once and both sizes walk through the same screens, so the two sets of
// pictures can be compared file by file. The seeds cover a school with groups and students and a
// very long name, a school whose group is empty, and a school without groups.
TEST_F(CapturasTest, EveryScreenAndFormAtBothSizes) {
    const QString dir = qEnvironmentVariable("TAVORU_SCREENSHOT_DIR");
    // The skip comes before the seeding and leaves the test at once, so an ordinary run writes no
    // files.
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORU_SCREENSHOT_DIR not set";
    // Saving a picture does not create folders, so the whole path is made first.
    QDir().mkpath(dir);

    const CentroTrabajo larga =
        seedCentro(QStringLiteral("Telesecundaria Benito Juárez García de la Comunidad de San Pedro"),
                   QStringLiteral("23ETV0001K"));
    const CentroTrabajo conGrupoVacio = seedCentro(QStringLiteral("Telesecundaria Niños Héroes"));
    const CentroTrabajo sinGrupos = seedCentro(QStringLiteral("Escuela Sin Grupos"), QString());
    const Grupo grupo = seedGrupo(larga, QStringLiteral("Segundo grado"), QStringLiteral("A"));
    seedGrupo(larga, QStringLiteral("1º"), QStringLiteral("B"));
    const Alumno alumno = seedAlumno(grupo, QStringLiteral("Hernández"), QStringLiteral("María Guadalupe"),
                                     QStringLiteral("Femenino"));
    seedAlumno(grupo, QStringLiteral("Castillo Villaseñor de la Fuente"),
               QStringLiteral("José Francisco Alejandro"));
    const Grupo vacio = seedGrupo(conGrupoVacio, QStringLiteral("Tercer grado"), QStringLiteral("C"));

    for (const QSize size : {QSize(1100, 850), QSize(800, 600)}) {
        // The new harness is built before the old one is destroyed. The page pointer still belongs
        // to the previous pass until openPage sets it, so no lookup may come between these two
        // lines.
        harness = std::make_unique<GuiHarness>(size);
        openPage(size);
        QTest::qWait(500); // the screen's fade-in
        // For a folder "shots" and the first size the prefix is "shots/1100x850-", and the first
        // picture becomes "shots/1100x850-1-administracion.png". The arguments fill in the literal
        // alone, so a percent sign in the folder's name is left as it is.
        const QString prefix = dir + QStringLiteral("/%1x%2-").arg(size.width()).arg(size.height());
        const auto shoot = [&](QWidget* widget, const QString& name) {
            QTest::qWait(150);
            widget->grab().save(prefix + name + QStringLiteral(".png"));
        };
        // Takes a picture of the form as it opened, then presses save. An edit form with valid
        // data closes and yields one picture; a blank one that stays open yields a second, ending
        // in "-errores", and is then rejected. The dialog is still read after the save, so it must
        // not be destroyed during that click.
        const auto shootForm = [&](const QString& name) {
            QDialog* form = waitForForm();
            ASSERT_NE(form, nullptr);
            shoot(form, name);
            save(form);
            if (form->isVisible()) {
                shoot(form, name + QStringLiteral("-errores"));
                form->reject();
            }
            // The old dialog has to be gone before the next button is clicked, or the following
            // waitForForm could return it again.
            waitUntil([] { return openFormDialog() == nullptr; });
        };

        shoot(harness->shell.get(), QStringLiteral("1-administracion"));
        selectCentro(larga);
        ASSERT_TRUE(waitUntil([&] { return grupoCard(grupo) != nullptr; }));
        shoot(harness->shell.get(), QStringLiteral("2-escuela"));
        clickNamed(page, QStringLiteral("ajustesButton"));
        shootForm(QStringLiteral("5-form-escuela"));
        clickNamed(grupoCard(grupo), QStringLiteral("editGrupoButton"));
        shootForm(QStringLiteral("6-form-grupo"));
        // Saving the group may rebuild its card, so the card is awaited and looked up afresh
        // before the click.
        ASSERT_TRUE(waitUntil([&] { return grupoCard(grupo) != nullptr; }));
        click(grupoCard(grupo));
        ASSERT_TRUE(waitUntil([&] { return alumnoCard(alumno) != nullptr; }));
        shoot(harness->shell.get(), QStringLiteral("3-grupo"));
        clickNamed(page, QStringLiteral("inscribirAlumnoButton"));
        shootForm(QStringLiteral("7-form-alumno"));
        ASSERT_TRUE(waitUntil([&] { return alumnoCard(alumno) != nullptr; }));
        clickNamed(alumnoCard(alumno), QStringLiteral("editAlumnoButton"));
        shootForm(QStringLiteral("8-form-alumno-editar"));
        // A group is still open here; choosing another school closes it and brings back the school
        // panel.
        selectCentro(sinGrupos);
        ASSERT_TRUE(
            waitUntil([&] { return findVisible(page, QStringLiteral("agregarGrupoButton")) != nullptr; }));
        shoot(harness->shell.get(), QStringLiteral("2b-escuela-vacia"));
        clickNamed(page, QStringLiteral("agregarGrupoButton"));
        shootForm(QStringLiteral("6b-form-grupo-nuevo"));
        selectCentro(conGrupoVacio);
        ASSERT_TRUE(waitUntil([&] { return grupoCard(vacio) != nullptr; }));
        click(grupoCard(vacio));
        ASSERT_TRUE(
            waitUntil([&] { return findVisible(page, QStringLiteral("inscribirAlumnoButton")) != nullptr; }));
        shoot(harness->shell.get(), QStringLiteral("4-grupo-vacio"));
        auto* tabs = findVisible<QTabWidget>(page, QStringLiteral("grupoTabs"));
        ASSERT_NE(tabs, nullptr);
        // The second tab is chosen by its index, so a change in the order of the tabs would put
        // another picture under this name.
        tabs->setCurrentIndex(1);
        shoot(harness->shell.get(), QStringLiteral("4b-rasgos"));
        clickNamed(page, QStringLiteral("addCentroButton"));
        shootForm(QStringLiteral("5b-form-escuela-nueva"));
    }
}

} // namespace

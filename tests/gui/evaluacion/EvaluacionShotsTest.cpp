// Pictures of the editing tabs and their dialogs over a realistic group, for looking at the screens.
// Runs only when TAVORU_SHOTS_DIR names a folder to write them to.
#include "EvaluacionTestSupport.h"
#include "FormativeFields.h"

#include <QDir>

using namespace tavoru;
using namespace tavoru::test;

namespace {

// Seeds a class of thirty students and writes PNG pictures of the evidence tab, the trait tab and
// two dialogs. SetUp reads the target folder from the environment and skips the test before the
// base fixture is built if it is empty. The single test then calls seed, opens the tabs at two
// window sizes, and passes the shell or a dialog to save, which builds the file path from the
// shared dir. Apart from the checks that a dialog opened and a file was written, nothing about the
// look is asserted.
class EvaluacionShotsTest : public EvaluacionFixture {
protected:
    QString dir;

    void SetUp() override {
        dir = qEnvironmentVariable("TAVORU_SHOTS_DIR");
        // GTEST_SKIP returns from SetUp, so neither the folder nor the base fixture is created and
        // the test body does not run.
        if (dir.isEmpty())
            GTEST_SKIP() << "TAVORU_SHOTS_DIR not set";
        QDir().mkpath(dir);
        EvaluacionFixture::SetUp();
    }
    void save(QWidget* widget, const QString& name) {
        // A failed ASSERT leaves only this helper, so one picture that cannot be written fails the
        // test but the remaining ones are still attempted.
        ASSERT_TRUE(widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // 30 students, a third trait in two fields, three graded evidences per field but the last.
    Evidencia seed() {
        const QStringList paternos = {"García",    "Hernández", "Martínez", "López",   "González", "Pérez",
                                      "Rodríguez", "Sánchez",   "Ramírez",  "Cruz",    "Flores",   "Gómez",
                                      "Morales",   "Vázquez",   "Reyes",    "Jiménez", "Torres",   "Díaz",
                                      "Gutiérrez", "Ruiz",      "Mendoza",  "Aguilar", "Ortiz",    "Moreno",
                                      "Castillo",  "Romero",    "Álvarez",  "Méndez",  "Chávez",   "Rivera"};
        const QStringList nombres = {"María Fernanda", "José Luis", "Ana Sofía", "Diego",  "Valeria",
                                     "Juan Carlos",    "Ximena",    "Emiliano",  "Regina", "Santiago"};
        QList<Alumno> alumnos;
        // The ten given names repeat every ten students, and since ten is even the alternating
        // gender stays matched to them: i = 0, 10 and 20 are all María Fernanda, Femenino.
        for (int i = 0; i < 30; ++i)
            alumnos.append(seedAlumno(paternos.at(i), nombres.at(i % 10),
                                      i % 2 == 0 ? QStringLiteral("Femenino") : QStringLiteral("Masculino")));
        rasgos().addRasgo(grupoId, QStringLiteral("Lenguajes"), QStringLiteral("Participación"), 20);
        rasgos().addRasgo(grupoId, QStringLiteral("Inglés"), QStringLiteral("Speaking"), 10);
        const QStringList actividades = {"Examen parcial", "Tarea: mapa conceptual", "Exposición en equipo"};
        Evidencia first;
        int n = 0;
        for (const QString& campo : camposFormativos().mid(0, 4)) {
            for (int e = 0; e < 3; ++e) {
                // The three activities use traits 0, 1 and 0 of the field and fall on 3, 10 and 17
                // November, so the field must have at least two traits.
                const Evidencia evidencia =
                    seedEvidencia(actividades.at(e), rasgo(campo, e % 2), QDate(2025, 11, 3 + 7 * e));
                if (n++ == 0)
                    first = evidencia;
                for (int i = 0; i < alumnos.size(); ++i) {
                    // Leaves gaps so ungraded students appear too: for e = 0 the students 3, 10,
                    // 17 and 24 get no grade. The others range from 4.5 to 10.0 in half steps; i =
                    // 1, e = 0 gives 4.5 + 7 / 2.0 = 8.0.
                    if ((i + e) % 7 != 3)
                        grades().setCalificacion(alumnos.at(i).id(), evidencia.id(),
                                                 4.5 + ((i * 7 + e * 3) % 12) / 2.0);
                }
            }
        }
        reloadGrades();
        return first;
    }
};

TEST_F(EvaluacionShotsTest, TabsAndDialogs) {
    const Evidencia first = seed();
    for (const QSize size : {QSize(1100, 900), QSize(800, 600)}) {
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        openTabs(size);
        expand(first.id());
        // The condition cannot become true, so this runs to its time limit and acts as a pause in
        // which the page can settle before the picture.
        waitUntil([] { return false; }, 100);
        save(harness->shell.get(), QStringLiteral("evidencias") + suffix);
        // The same button that expanded the row collapses it; the picture waits until the student
        // list is gone.
        click(evidenciaRow(first.id()), QStringLiteral("expandButton"));
        waitUntil([&] { return !findVisible(evidenciaRow(first.id()), QStringLiteral("alumnosList")); });
        save(harness->shell.get(), QStringLiteral("evidencias-cerradas") + suffix);
        tabs->setCurrentIndex(1);
        waitUntil([] { return false; }, 100);
        save(harness->shell.get(), QStringLiteral("rasgos") + suffix);
        // Going back to the first tab and popping the page undoes this round before openTabs
        // builds the page again at the next size.
        tabs->setCurrentIndex(0);
        harness->navigator().pop();
    }
    openTabs();
    expand(first.id());
    QTest::mouseClick(gradeChip(first.id(), alumnoHolder().alumnos().first().id()), Qt::LeftButton);
    QDialog* d = dialog(QStringLiteral("calificacionDialog"));
    ASSERT_NE(d, nullptr);
    save(d, QStringLiteral("dialog-calificacion"));
    d->reject();
    // Lenguajes has traits, so this opens the form; a field without traits would show a notice
    // instead.
    click(campoCard(evidencias, QStringLiteral("Lenguajes")), QStringLiteral("nuevaActividadButton"));
    d = dialog(QStringLiteral("nuevaEvidenciaDialog"));
    ASSERT_NE(d, nullptr);
    save(d, QStringLiteral("dialog-nueva-actividad"));
    d->reject();
}

} // namespace

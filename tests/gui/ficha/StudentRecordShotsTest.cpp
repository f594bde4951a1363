// Pictures of a student's record over a full school year, for looking at the screen. Runs only when
// TAVORU_SHOTS_DIR names a folder to write them to.
#include "FichaTestSupport.h"

#include "FormativeFields.h"
#include "ObservacionProvider.h"

#include <QDir>

using namespace tavoru;
using namespace tavoru::test;

namespace {

class StudentRecordShotsTest : public FichaFixture {
protected:
    QString dir;

    void SetUp() override {
        dir = qEnvironmentVariable("TAVORU_SHOTS_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "TAVORU_SHOTS_DIR not set";
        QDir().mkpath(dir);
    }
    void save(QWidget* widget, const QString& name) {
        ASSERT_TRUE(widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Marks on every weekday of the first two trimesters, a few absences and lates; three graded
    // evidences per field and trimester, the third trimester's last ones not graded yet.
    Alumno seed() {
        const Alumno alumno = addAlumno(QStringLiteral("Hernández"), QStringLiteral("María Fernanda"));
        addAlumno(QStringLiteral("García"), QStringLiteral("José Luis"));
        using E = EstadoAsistencia;
        const QDate end = trimesterRange(2).second;
        int n = 0;
        for (QDate day = trimesterRange(1).first; day <= end; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            ++n;
            const E estado = n % 17 == 0   ? E::falta
                             : n % 11 == 0 ? E::retardo
                             : n % 29 == 0 ? E::justificado
                                           : E::presente;
            mark({alumno}, day, {estado});
        }
        const QStringList actividades = {"Examen parcial", "Tarea: mapa conceptual del tema",
                                         "Exposición en equipo"};
        int campoIndex = 0;
        for (const QString& campo : camposFormativos()) {
            const RasgoEvaluacion rasgo = addRasgo(campo, QStringLiteral("Trabajo"), 100);
            for (int trimestre = 1; trimestre <= 3; ++trimestre) {
                for (int e = 0; e < 3; ++e) {
                    const Evidencia evidencia = addEvidencia(rasgo, trimestre, actividades.at(e));
                    if (trimestre < 3 || e == 0)
                        grade(alumno, evidencia, 5.5 + ((campoIndex * 3 + e * 2 + trimestre) % 9) / 2.0);
                }
            }
            ++campoIndex;
        }
        (void)scope().get<ObservacionProvider>().saveTexto(
            grupoId, alumno.id(), 1,
            QStringLiteral("Participa con entusiasmo; conviene reforzar la lectura en casa."));
        return alumno;
    }
};

TEST_F(StudentRecordShotsTest, RecordOfAStudentWithData) {
    const Alumno alumno = seed();
    for (const QSize size : {QSize(1100, 900), QSize(1366, 768)}) {
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        openRecord(alumno, size);
        waitUntil([] { return false; }, 150);
        save(harness->shell.get(), QStringLiteral("ficha") + suffix);
        save(record->findChild<QWidget*>(QStringLiteral("fichaContent")),
             QStringLiteral("ficha-completa") + suffix);
        harness->navigator().pop();
        QCoreApplication::processEvents();
        // The trimester page's bar with its "Reporte para padres".
        openPage(1, size);
        save(harness->shell.get(), QStringLiteral("trimestre") + suffix);
        harness->navigator().pop();
        QCoreApplication::processEvents();
    }
}

} // namespace

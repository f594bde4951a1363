// Pictures of a student's record over a full school year, for looking at the screen. Runs only when
// TAVORU_SHOTS_DIR names a folder to write them to.
#include "FichaTestSupport.h"

#include "FormativeFields.h"
#include "ObservacionProvider.h"

#include <QDir>
#include <QGraphicsEffect>

#include <algorithm>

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
    // Saved once the screen on top has faded in (the navigator then drops its effect) and the layout
    // has settled.
    void save(QWidget* widget, const QString& name) {
        waitUntil([&] { return harness->navigator().top()->graphicsEffect() == nullptr; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Marks on every weekday from the school year's start to today, a few absences and lates; three
    // graded evidences per field in the first trimester, the second's first one graded so far, the third
    // not begun.
    Alumno seed() {
        const Alumno alumno = addAlumno(QStringLiteral("Hernández"), QStringLiteral("María Fernanda"));
        addAlumno(QStringLiteral("García"), QStringLiteral("José Luis"));
        using E = EstadoAsistencia;
        const QDate end = std::min(QDate::currentDate(), trimesterRange(3).second);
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
            for (int trimestre = 1; trimestre <= 2; ++trimestre) {
                for (int e = 0; e < 3; ++e) {
                    const Evidencia evidencia = addEvidencia(rasgo, trimestre, actividades.at(e));
                    if (trimestre == 1 || e == 0)
                        grade(alumno, evidencia, 5.5 + ((campoIndex * 3 + e * 2 + trimestre) % 9) / 2.0);
                }
            }
            ++campoIndex;
        }
        (void)scope().get<ObservacionProvider>().saveTexto(
            grupoId, alumno.id(), 1,
            QStringLiteral("Participa con entusiasmo; conviene reforzar la lectura en casa."));
        (void)scope().get<ObservacionProvider>().saveTexto(
            grupoId, alumno.id(), 2, QStringLiteral("Mejoró su puntualidad. Entrega sus tareas completas."));
        return alumno;
    }
};

TEST_F(StudentRecordShotsTest, RecordOfAStudentWithData) {
    const Alumno alumno = seed();
    for (const QSize size : {QSize(1100, 900), QSize(1366, 768)}) {
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        openRecord(alumno, size);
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

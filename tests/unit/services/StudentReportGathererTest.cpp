/*
 * Checks the two student reports: gatherParentsReport, with a page per student for one trimester,
 * and gatherStudentRecord, which covers one student's whole year. SetUp stores a small school in
 * which nearly every record either counts towards an expected number or has to be left out for a
 * stated reason. The parents' report is compared both with numbers worked out by hand and with the
 * concentrate's own calculation on the same records, so the two cannot drift apart. Sources joins
 * the store, the preferences and a calendar made in memory; the calendar decides which marks
 * belong to which trimester.
 */
#include "StudentReportGatherer.h"

#include "Concentrado.h"
#include "JsonReader.h"
#include "LocalAsistenciaRepository.h"
#include "LocalCalificacionRepository.h"
#include "LocalEvidenciaRepository.h"
#include "LocalObservacionRepository.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "PreferencesService.h"
#include "TempStore.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using E = EstadoAsistencia;

// One school and group g1 with two active students and a deleted one; g2 holds another student.
// Traits: Lenguajes (r1, r3) and Saberes (r2), and a deleted Lenguajes trait (r9). Trimester 1 has
// evidences of each, trimester 2 one of r1. Marks in trimester 1 and in trimester 2; notes of a1.
class StudentReportGathererTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore& store = temp.store();
        store.write(
            WriteBatch()
                .setDocumentText(QStringLiteral("centros_trabajo"),
                                 R"([{"id":"c1","nombre":"Benito Juárez","clave":"30ETV0012X","sector":"3",)"
                                 R"("zona":"7","comunidad":null,"isDeleted":false}])")
                .setDocumentText(QStringLiteral("grupos"),
                                 R"([{"id":"g1","centroTrabajoId":"c1","grado":"1","grupoLetra":"A",)"
                                 R"("cicloEscolar":"2025-2026","isDeleted":false}])")
                .setDocumentText(QStringLiteral("alumnos"),
                                 R"([{"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz",)"
                                 R"("apellidoMaterno":null,"nombres":"Ana","genero":"Femenino","edad":12,)"
                                 R"("observaciones":null,"curp":null,"isDeleted":false},)"
                                 R"({"id":"a2","grupoId":"g1","matricula":null,"apellidoPaterno":"Luz",)"
                                 R"("apellidoMaterno":null,"nombres":"Eva","genero":"Femenino","edad":12,)"
                                 R"("observaciones":null,"curp":null,"isDeleted":false},)"
                                 R"({"id":"a3","grupoId":"g1","matricula":null,"apellidoPaterno":"Ayala",)"
                                 R"("apellidoMaterno":null,"nombres":"Leo","genero":"Masculino","edad":12,)"
                                 R"("observaciones":null,"curp":null,"isDeleted":true},)"
                                 R"({"id":"b1","grupoId":"g2","matricula":null,"apellidoPaterno":"Sol",)"
                                 R"("apellidoMaterno":null,"nombres":"Iris","genero":"Femenino","edad":12,)"
                                 R"("observaciones":null,"curp":null,"isDeleted":false}])"));
        const QString g1 = QStringLiteral("g1");
        // Every mark belongs to g1, so a test line needs just the id, student, date and state.
        const auto marca = [&](const char* id, const char* alumno, const QDate& fecha, E estado) {
            return Asistencia(QString::fromUtf8(id), g1, QString::fromUtf8(alumno), fecha, estado);
        };
        LocalAsistenciaRepository(store).saveAsistencias({
            marca("m1", "a1", QDate(2025, 9, 1), E::presente), // the trimester's first day
            marca("m2", "a1", QDate(2025, 9, 2), E::falta),
            marca("m3", "a1", QDate(2025, 11, 28), E::retardo), // its last day
            marca("m4", "a1", QDate(2025, 12, 1), E::falta),    // trimester 2
            marca("m5", "a2", QDate(2025, 9, 1), E::falta),
            marca("m6", "a3", QDate(2025, 9, 1), E::presente),
        });
        LocalRasgoEvaluacionRepository rasgos(store);
        // Belongs to Lenguajes like r1 and r3, so counting it by mistake would change that field's
        // average.
        const RasgoEvaluacion borrado(QStringLiteral("r9"), g1, QStringLiteral("Lenguajes"),
                                      QStringLiteral("Tareas"), 10);
        rasgos.saveRasgos({
            RasgoEvaluacion(QStringLiteral("r1"), g1, QStringLiteral("Lenguajes"), QStringLiteral("Examen"),
                            80),
            RasgoEvaluacion(QStringLiteral("r2"), g1, QStringLiteral("Saberes y Pensamiento Científico"),
                            QStringLiteral("Proyecto"), 100),
            RasgoEvaluacion(QStringLiteral("r3"), g1, QStringLiteral("Lenguajes"), QStringLiteral("Lectura"),
                            10),
            borrado,
        });
        rasgos.deleteRasgo(borrado);
        LocalEvidenciaRepository evidencias(store);
        // The id also serves as the evidence's title. The date is the same for all, so the
        // trimester is told by its number and not by the date.
        const auto evidencia = [&](const char* id, const char* rasgo, int trimestre) {
            evidencias.saveEvidencia(Evidencia(QString::fromUtf8(id), QString::fromUtf8(rasgo), g1, trimestre,
                                               QString::fromUtf8(id), {},
                                               QDateTime(QDate(2025, 9, 15), QTime(9, 0))));
        };
        evidencia("e1", "r1", 1);
        evidencia("e2", "r1", 1);
        evidencia("e3", "r2", 1);
        evidencia("e4", "r3", 1);
        evidencia("e9", "r9", 1);
        evidencia("t2", "r1", 2);
        LocalCalificacionRepository grades(store);
        const auto grade = [&](const char* evidenciaId, const char* alumno, double valor) {
            const QString e = QString::fromUtf8(evidenciaId), a = QString::fromUtf8(alumno);
            // The grade's id is made of both ids, such as "e1a1", which keeps it unique for each
            // pair of evidence and student.
            grades.saveCalificacion(Calificacion(e + a, e, a, valor));
        };
        // Grades are averaged within a trait first and then across the traits of the field.
        // Lenguajes is (8.5 + 6) / 2 = 7.25. Weighted by 80 and 10 it would be about 8.22, and
        // with the deleted trait's 0 counted in it would drop to about 4.83.
        grade("e1", "a1", 10);
        grade("e2", "a1", 7); // r1: 8.5
        grade("e4", "a1", 6); // r3: 6, so Lenguajes 7.25 unweighted
        grade("e3", "a1", 9);
        grade("e9", "a1", 0); // its trait was deleted
        grade("t2", "a1", 5);
        grade("e3", "a2", -1); // no real grade
        grade("e1", "a3", 10);
        LocalObservacionRepository notas(store);
        const auto nota = [&](const char* id, int trimestre, const char* texto) {
            // In a lambda, ASSERT_TRUE returns from the lambda alone; the failure is recorded, but
            // SetUp goes on.
            ASSERT_TRUE(notas.saveObservacion(ObservacionTrimestre(
                QString::fromUtf8(id), QStringLiteral("a1"), g1, trimestre, QString::fromUtf8(texto),
                QDateTime(QDate(2025, 11, 20), QTime(10, 0)))));
        };
        // Trimester 2 gets no note, which the student record must show as empty text.
        nota("o1", 1, "Lee con fluidez");
        nota("o3", 3, "Mejoró");
        preferences.saveMaestroProfile(QStringLiteral("Rosa"), QStringLiteral("Pérez"),
                                       QStringLiteral("femenino"));
        preferences.saveEstadoMexico(QStringLiteral("Veracruz"));
    }

    // Static, so that it can be called while the fixture's members are still being initialised.
    // The trimesters do not touch: the first ends on 28 November and the second begins on 1
    // December.
    static CalendarioEscolar calendario() {
        return CalendarioEscolar::fromJson(
            JsonDocument::parse(R"({"id":"cal","t1_inicio":"2025-09-01","t1_fin":"2025-11-28",)"
                                R"("t2_inicio":"2025-12-01","t2_fin":"2026-03-13",)"
                                R"("t3_inicio":"2026-03-16","t3_fin":"2026-07-15"})")
                .object(),
            QDateTime(QDate(2025, 8, 1), QTime(9, 0)));
    }

    // Comes first, as preferences and sources are built from its store. The records are written
    // later, in SetUp, so the reports have to read them when they are called.
    test::TempStore temp;
    PreferencesService preferences{temp.store()};
    StudentReportSources sources{temp.store(), preferences, calendario()};
};

QStringList pageIds(const ParentsReport& report) {
    QStringList ids;
    for (const ParentsReportStudent& page : report.alumnos)
        ids.append(page.alumnoId);
    return ids;
}

TEST_F(StudentReportGathererTest, ParentsReportHasTheConcentratesHeadingAndTheTrimesterPagesNumbers) {
    const ParentsReport report = gatherParentsReport(sources, QStringLiteral("g1"), QStringLiteral("1 A"), 1);

    // The same details are given to the concentrate's header function, whose first
    // kConcentradoSchoolLines lines must equal the report's heading.
    ConcentradoHeaderInput heading;
    heading.estado = QStringLiteral("Veracruz");
    heading.escuelaNombre = QStringLiteral("Benito Juárez");
    heading.escuelaClave = QStringLiteral("30ETV0012X");
    heading.escuelaZona = QStringLiteral("7");
    heading.escuelaSector = QStringLiteral("3");
    heading.cicloEscolar = QStringLiteral("2025-2026");
    heading.grupoNombre = QStringLiteral("1 A");
    heading.docente = QStringLiteral("Rosa Pérez");
    heading.trimestre = 1;
    EXPECT_EQ(report.escuela, concentradoHeader(heading).lines.mid(0, kConcentradoSchoolLines));
    // One literal line, so that the comparison above could not pass with two equally wrong or
    // empty headings.
    EXPECT_EQ(report.escuela.value(0), QStringLiteral("SERVICIOS EDUCATIVOS DE VERACRUZ."));
    EXPECT_EQ(report.grupoLinea, QStringLiteral("GRUPO: 1 A   DOCENTE: ROSA PÉREZ"));
    EXPECT_EQ(report.docente, QStringLiteral("Rosa Pérez"));
    EXPECT_EQ(report.desde, QDate(2025, 9, 1));
    EXPECT_EQ(report.hasta, QDate(2025, 11, 28));

    // Register order; the deleted student and the other group's are left out.
    ASSERT_EQ(pageIds(report), QStringList({"a2", "a1"}));
    const ParentsReportStudent& a2 = report.alumnos.at(0);
    const ParentsReportStudent& a1 = report.alumnos.at(1);
    // The trimester's marks, both ends included: presente, falta, retardo.
    EXPECT_EQ(a1.asistencia.asistencias, 2);
    // The one absence is m2. The late arrival m3 counts as an attendance and again as a late
    // arrival, which is why there are two attendances. m4 falls in trimester 2.
    EXPECT_EQ(a1.asistencia.faltas, 1);
    EXPECT_EQ(a1.asistencia.retardos, 1);
    ASSERT_TRUE(a1.asistencia.porcentaje);
    // Two attendances out of three marks, about 66.67 per cent.
    EXPECT_NEAR(*a1.asistencia.porcentaje, 200.0 / 3.0, 1e-9);
    // The single mark of a2 is an absence, so the percentage is a real 0.0 and not missing.
    EXPECT_EQ(a2.asistencia, (StudentAttendanceSummary{0, 1, 0, 0, 0.0}));
    EXPECT_EQ(a1.observacion, QStringLiteral("Lee con fluidez"));
    EXPECT_EQ(a2.observacion, QString());

    // The concentrate's own rule on the same records gives the same field averages.
    const QList<Alumno> alumnos = {
        Alumno(QStringLiteral("a2"), QStringLiteral("g1"), {}, QStringLiteral("Luz"), {},
               QStringLiteral("Eva"), QStringLiteral("Femenino"), 12, {}, {}),
        Alumno(QStringLiteral("a1"), QStringLiteral("g1"), {}, QStringLiteral("Paz"), {},
               QStringLiteral("Ana"), QStringLiteral("Femenino"), 12, {}, {})};
    // Deleted traits are dropped before the calculation, as computeConcentrado is meant to receive
    // the active ones.
    QList<RasgoEvaluacion> activos;
    for (const RasgoEvaluacion& rasgo :
         LocalRasgoEvaluacionRepository(temp.store()).getRasgos(QStringLiteral("g1"))) {
        if (!rasgo.isDeleted())
            activos.append(rasgo);
    }
    const QList<Evidencia> evidencias =
        LocalEvidenciaRepository(temp.store()).getEvidenciasPorGrupoTrimestre(QStringLiteral("g1"), 1);
    QStringList evidenciaIds;
    for (const Evidencia& evidencia : evidencias)
        evidenciaIds.append(evidencia.id());
    const ConcentradoSummary concentrado = computeConcentrado(
        alumnos, NameFormat::mayusculas, activos, evidencias,
        LocalCalificacionRepository(temp.store()).getCalificacionesPorEvidencias(evidenciaIds));
    const QList<ConcentradoSubject> subjects = concentradoSubjects();
    // The concentrate has Lenguajes at position 0 and Saberes at 3, while the report has them at 0
    // and 1. Asserted, so that a new order of subjects stops the test here and does not compare
    // the wrong fields.
    ASSERT_EQ(subjects.at(0).key, QStringLiteral("LENGUAJES"));
    ASSERT_EQ(subjects.at(3).key, QStringLiteral("SABERES"));
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(report.alumnos.at(k).alumnoId.toStdString());
        const StudentTrimesterGrades& grades = report.alumnos.at(k).calificaciones;
        // Compared exactly and without a tolerance, since both sides should follow the same rule.
        // For a2 it checks that both agree on having no average.
        EXPECT_EQ(grades.campos[0].promedio, concentrado.rows.at(k).subjects.at(0));
        EXPECT_EQ(grades.campos[1].promedio, concentrado.rows.at(k).subjects.at(3));
    }
    EXPECT_EQ(a1.calificaciones.campos[0].promedio, 7.25);
    EXPECT_EQ(a1.calificaciones.campos[1].promedio, 9.0);
    // The mean of the two field averages, 8.125. The mean of the four single grades 10, 7, 6 and 9
    // would be 8, so the two ways cannot be confused.
    EXPECT_EQ(a1.calificaciones.promedioGeneral, (7.25 + 9.0) / 2.0);
    // The only grade of a2 is -1, which does not count, so there is no average at all rather than
    // a zero or a negative one.
    EXPECT_EQ(a2.calificaciones.promedioGeneral, std::nullopt);

    // The optional last argument limits the report to one student's page; the heading stays the
    // same.
    const ParentsReport one =
        gatherParentsReport(sources, QStringLiteral("g1"), QStringLiteral("1 A"), 1, QStringLiteral("a1"));
    EXPECT_EQ(pageIds(one), QStringList({"a1"}));
    EXPECT_EQ(one.escuela, report.escuela);
    // Asking for the deleted student gives a report without pages. The student record below
    // instead returns no value.
    EXPECT_TRUE(
        gatherParentsReport(sources, QStringLiteral("g1"), QStringLiteral("1 A"), 1, QStringLiteral("a3"))
            .alumnos.isEmpty());
}

TEST_F(StudentReportGathererTest, StudentRecordCoversTheSchoolYear) {
    const std::optional<StudentRecordData> record =
        gatherStudentRecord(sources, QStringLiteral("g1"), QStringLiteral("a1"));
    ASSERT_TRUE(record);
    // The year's absences are m2 and m4, one in each of the first two trimesters; its attendances
    // are m1 and the late arrival m3.
    EXPECT_EQ(record->anual.faltas, 2);
    EXPECT_EQ(record->anual.asistencias, 2);
    EXPECT_EQ(record->trimestres[0].asistencia.faltas, 1);
    EXPECT_EQ(record->trimestres[1].asistencia.faltas, 1);
    // The four are e1 to e4; e9 belongs to the deleted trait r9.
    EXPECT_EQ(record->trimestres[0].evidencias.size(), 4) << "the deleted trait's evidence is not listed";
    // The single grade of trimester 2, given to t2, is the whole average there and must not mix
    // with the 7.25 of trimester 1.
    EXPECT_EQ(record->trimestres[1].calificaciones.campos[0].promedio, 5.0);
    EXPECT_EQ(record->trimestres[0].observacion, QStringLiteral("Lee con fluidez"));
    EXPECT_EQ(record->trimestres[1].observacion, QString());
    EXPECT_EQ(record->trimestres[2].observacion, QStringLiteral("Mejoró"));

    // Unknown, deleted, or of another group: no record.
    for (const char* alumno : {"zz", "a3", "b1"}) {
        SCOPED_TRACE(alumno);
        // b1 is an active student, so finding the id is not enough: the student must also belong
        // to the group asked for.
        EXPECT_FALSE(gatherStudentRecord(sources, QStringLiteral("g1"), QString::fromUtf8(alumno)));
    }
}

} // namespace
} // namespace tavoru

/*
 * Checks student attendance summaries, trimester grades, the full student record and the parents'
 * report against hand-worked values, and also against the register, concentrate and statistics
 * functions run on the same data, so that two screens cannot show different numbers. Marks come
 * from week() and traits, evidences and grades from Trimester; reportInput() joins both for the
 * report tests. Each call builds its data anew, so no test depends on another or on their order.
 * Ids tie the pieces together: a grade reaches a trait through its evidence, and marks and grades
 * reach a student through ids such as "a" and "b".
 */
#include "StudentRecord.h"

#include "Concentrado.h"
#include "FormativeFields.h"
#include "JsonReader.h"
#include "ParentsReport.h"
#include "QtPrinters.h"
#include "RegisterAttendance.h"
#include "TrimesterAttendance.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using E = EstadoAsistencia;

QDate d(int year, int month, int day) {
    return QDate(year, month, day);
}

// Builds the mark's id from student, ISO date and copy, so two marks of one student on one day
// stay distinct records: copy 0 on 8 September 2025 gives "a2025-09-080" and copy 1 gives
// "a2025-09-081".
Asistencia mark(const char* alumnoId, const QDate& fecha, E estado, int copy = 0) {
    const QString alumno = QString::fromUtf8(alumnoId);
    return Asistencia(alumno + fecha.toString(Qt::ISODate) + QString::number(copy), QStringLiteral("g"),
                      alumno, fecha, estado);
}

// Student "a" in the week of Monday 8 September 2025, one mark a day; "b" is absent all week.
QList<Asistencia> week() {
    // One state per weekday, so the loop bound below must match this array's length. The mix gives
    // "a" two present days, one absence, one late arrival and one justified day.
    const E estados[] = {E::presente, E::falta, E::retardo, E::justificado, E::presente};
    QList<Asistencia> list;
    for (int i = 0; i < 5; ++i) {
        list.append(mark("a", d(2025, 9, 8 + i), estados[i]));
        list.append(mark("b", d(2025, 9, 8 + i), E::falta));
    }
    return list;
}

TEST(StudentRecord, AttendanceSummaryCountsTheStudentsMarksInThePeriod) {
    struct Case {
        const char* name;
        QList<Asistencia> asistencias;
        QDate first, last;
        // The values are, in order, days attended, absences, late arrivals, justified days and the
        // percentage. Late and justified days also count as attended: the whole week gives 2 + 1 +
        // 1 = 4 attended of 5 marked days, which is 80.0.
        StudentAttendanceSummary expected;
    };
    // The extra mark is appended last, so list order decides which one is first. Were the later
    // absence to win, the week would read 3 attended and 2 absences, 60.0 instead of 80.0.
    QList<Asistencia> twice = week();
    // A second mark of Monday, as a merge of two computers may leave: the first one counts.
    twice.append(mark("a", d(2025, 9, 8), E::falta, 1));
    // An empty percentage means that nothing was marked, which differs from 0.0. The narrow
    // period, 9 to 10 September, holds one absence and one late arrival, hence 1 of 2 and 50.0;
    // dropping either end would change it.
    const Case cases[] = {
        {"the whole week", week(), d(2025, 9, 8), d(2025, 9, 12), {4, 1, 1, 1, 80.0}},
        {"both ends included", week(), d(2025, 9, 9), d(2025, 9, 10), {1, 1, 1, 0, 50.0}},
        {"a day marked twice counts its first mark",
         twice,
         d(2025, 9, 8),
         d(2025, 9, 12),
         {4, 1, 1, 1, 80.0}},
        {"no mark in the period is no data",
         week(),
         d(2025, 10, 1),
         d(2025, 10, 31),
         {0, 0, 0, 0, std::nullopt}},
        {"no marks at all is no data", {}, d(2025, 9, 1), d(2025, 9, 30), {0, 0, 0, 0, std::nullopt}},
        {"an inverted period has no marks",
         week(),
         d(2025, 9, 12),
         d(2025, 9, 8),
         {0, 0, 0, 0, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list also holds five absences of "b", so this fails if the summary forgets to filter
        // by student.
        EXPECT_EQ(studentAttendanceSummary(QStringLiteral("a"), c.asistencias, c.first, c.last), c.expected);
    }
    const StudentAttendanceSummary absent =
        studentAttendanceSummary(QStringLiteral("b"), week(), d(2025, 9, 8), d(2025, 9, 12));
    // Five marks and none attended is a real 0.0, not missing data.
    EXPECT_EQ(absent, (StudentAttendanceSummary{0, 5, 0, 0, 0.0}));
}

// The record can never disagree with the register's sheet or the trimester page on the same marks.
TEST(StudentRecord, AttendanceSummaryAgreesWithTheRegisterAndTheTrimesterPage) {
    // The second mark of Monday is kept here on purpose: both the summary and the register's row
    // have to drop it by the same rule, or their totals would differ by one.
    QList<Asistencia> asistencias = week();
    asistencias.append(mark("a", d(2025, 9, 8), E::falta, 1));
    const QDate first = d(2025, 9, 8);
    const QDate last = d(2025, 9, 12);
    const StudentAttendanceSummary summary =
        studentAttendanceSummary(QStringLiteral("a"), asistencias, first, last);

    const QList<AttendanceMonthBlock> blocks =
        attendanceMonthBlocks(first, last, std::nullopt, d(2026, 1, 1));
    // A fatal check, because front() below must not be called on an empty list. The whole week
    // lies in September, so one month block covers it.
    ASSERT_EQ(blocks.size(), 1);
    const AttendanceRow row =
        attendanceRow(firstMarksByStudent(asistencias), QStringLiteral("a"), blocks.front().columns);
    EXPECT_EQ(summary.asistencias, row.asistencias);
    EXPECT_EQ(summary.faltas, row.inasistencias);

    // Holds the student's marks from a fresh week(), without the repeated Monday, so there is one
    // mark per day. The percentage must come out the same as that of the summary, which was given
    // the repeated mark.
    QList<Asistencia> porDia;
    for (const Asistencia& asistencia : week()) {
        if (asistencia.alumnoId() == QStringLiteral("a"))
            porDia.append(asistencia);
    }
    EXPECT_EQ(summary.porcentaje, porcentajeAsistencia(porDia));
}

CalendarioEscolar calendario(const char* json) {
    return CalendarioEscolar::fromJson(JsonDocument::parse(json).object(),
                                       QDateTime(d(2025, 8, 1), QTime(9, 0)));
}

TEST(StudentRecord, SchoolYearAttendanceHasEveryMonthOfTheCalendar) {
    // Only the first day of trimester 1 and the last day of trimester 3 are given: they alone set
    // the span, August 2025 to July 2026, which touches 12 calendar months.
    const CalendarioEscolar cal =
        calendario(R"({"id":"cal","t1_inicio":"2025-08-25","t3_fin":"2026-07-15"})");
    QList<Asistencia> asistencias = week();
    asistencias.append(mark("a", d(2025, 8, 22), E::falta));    // before the year begins
    asistencias.append(mark("a", d(2025, 8, 25), E::presente)); // its first day
    asistencias.append(mark("a", d(2026, 7, 15), E::falta));    // its last day
    asistencias.append(mark("a", d(2026, 7, 16), E::presente)); // after it ends

    const QList<MonthAttendance> months = schoolYearAttendanceByMonth(QStringLiteral("a"), asistencias, cal);
    ASSERT_EQ(months.size(), 12);
    // August has two marks, but the 22nd falls before the year begins, so only the 25th counts: 1
    // of 1, 100.0. July likewise keeps the absence of the 15th and drops the 16th.
    EXPECT_EQ(months.front(), (MonthAttendance{2025, 8, {1, 0, 0, 0, 100.0}}));
    EXPECT_EQ(months.at(1), (MonthAttendance{2025, 9, {4, 1, 1, 1, 80.0}}));
    // A month without marks still has its entry, with an empty summary, so positions stay fixed:
    // index 4 is December 2025 and index 5 is January 2026.
    EXPECT_EQ(months.at(2), (MonthAttendance{2025, 10, {}}));
    EXPECT_EQ(months.at(4), (MonthAttendance{2025, 12, {}}));
    EXPECT_EQ(months.at(5), (MonthAttendance{2026, 1, {}}));
    EXPECT_EQ(months.back(), (MonthAttendance{2026, 7, {0, 1, 0, 0, 0.0}}));

    // A default calendar has no start or end to span, so the result is an empty list even though
    // there are marks.
    EXPECT_TRUE(schoolYearAttendanceByMonth(QStringLiteral("a"), asistencias, CalendarioEscolar()).isEmpty());
}

// One trait per field, except Lenguajes with two; each trait has one evidence.
struct Trimester {
    QList<RasgoEvaluacion> rasgos;
    QList<Evidencia> evidencias;
    MapaCalificaciones calificaciones;

    // Adds a trait and its evidence together. The evidence id is "e" followed by the trait id, and
    // grade() rebuilds that same id, so the two must change together. Here campo is a position in
    // camposFormativos(), 0 to 4 in this fixture.
    void trait(const char* id, int campo, int porcentaje, bool deleted = false) {
        const QString rasgoId = QString::fromUtf8(id);
        std::optional<QDateTime> deletedAt;
        // Only the trait is marked as deleted. Its evidence and its grade stay in place, so the
        // code under test has to exclude them by looking at the trait.
        if (deleted)
            deletedAt = QDateTime(d(2025, 10, 1), QTime(8, 0));
        rasgos.append(RasgoEvaluacion(rasgoId, QStringLiteral("g"), camposFormativos().at(campo), rasgoId,
                                      porcentaje, deletedAt));
        evidencias.append(Evidencia(QStringLiteral("e") + rasgoId, rasgoId, QStringLiteral("g"), 1, rasgoId,
                                    std::nullopt, QDateTime(d(2025, 9, 10), QTime(8, 0))));
    }
    void grade(const char* alumnoId, const char* rasgoId, double valor) {
        const QString alumno = QString::fromUtf8(alumnoId);
        const QString evidencia = QStringLiteral("e") + QString::fromUtf8(rasgoId);
        // Grades are keyed by evidence id first and by student id second. The subscript creates
        // the inner map the first time an evidence is graded.
        calificaciones[evidencia].insert(alumno, Calificacion(evidencia + alumno, evidencia, alumno, valor));
    }
    // Stands in for a caller that filters out deleted traits beforehand. The other functions
    // receive rasgos whole and have to skip the deleted trait themselves.
    QList<RasgoEvaluacion> activos() const {
        QList<RasgoEvaluacion> list;
        for (const RasgoEvaluacion& rasgo : rasgos) {
            if (!rasgo.isDeleted())
                list.append(rasgo);
        }
        return list;
    }

    // Covers one situation per field for student "a": two grades, a negative grade, a deleted
    // trait, a value just under 9, and a plain 9. Student "b" is left without grades, which other
    // tests rely on.
    Trimester() {
        trait("len10", 0, 10);
        trait("len90", 0, 90);
        trait("sab", 1, 100);
        trait("eti", 2, 100, true);
        trait("hum", 3, 100);
        trait("ing", 4, 100);
        grade("a", "len10", 10.0);
        grade("a", "len90", 5.0);
        grade("a", "sab", -1.0); // no real grade
        grade("a", "eti", 10.0); // its trait was deleted
        grade("a", "hum", 8.96);
        grade("a", "ing", 9.0);
    }
};

// Picked by calls with one argument. The overload further down needs a surname as well; giving
// that surname a default value would make these calls ambiguous.
Alumno alumno(const char* id) {
    const QString alumnoId = QString::fromUtf8(id);
    return Alumno(alumnoId, QStringLiteral("g"), std::nullopt, alumnoId, std::nullopt, alumnoId,
                  QStringLiteral("femenino"), std::nullopt, std::nullopt, std::nullopt);
}

TEST(StudentRecord, TrimesterGradesAreTheTrimesterPagesFieldAverages) {
    const Trimester t;
    const StudentTrimesterGrades grades =
        studentTrimesterGrades(alumno("a"), t.rasgos, t.evidencias, t.calificaciones);
    struct Field {
        std::optional<double> promedio;
        std::optional<Desempeno> desempeno;
    };
    // Lenguajes is the plain mean (10 + 5) / 2 = 7.5; weighting by the 10 and 90 percentages would
    // give 5.5. The value 8.96 shows as 9.0 when rounded, yet its band stays below Excelente.
    const Field expected[] = {
        {7.5, Desempeno::Basico},         // percentages play no part
        {std::nullopt, std::nullopt},     // a negative grade is no grade
        {std::nullopt, std::nullopt},     // the trait was deleted
        {8.96, Desempeno::Sobresaliente}, // decided on the unrounded value
        {9.0, Desempeno::Excelente},
    };
    // The keys by which the concentrate finds each field, in field order.
    const char* keys[] = {"LENGUAJES", "SABERES", "TICA", "HUMANO", "INGLES"};
    const GradeIndex index = gradeIndexOf(t.calificaciones);
    // The loop runs over the result's fields, while expected and keys are plain arrays read by the
    // same index. Adding a field means adding an entry to both, or the reads run past their end.
    for (size_t i = 0; i < grades.campos.size(); ++i) {
        SCOPED_TRACE(camposFormativos().at(qsizetype(i)).toStdString());
        const StudentFieldAverage& campo = grades.campos[i];
        EXPECT_EQ(campo.campo, camposFormativos().at(qsizetype(i)));
        EXPECT_EQ(campo.promedio, expected[i].promedio);
        EXPECT_EQ(campo.desempeno, expected[i].desempeno);
        EXPECT_EQ(campo.promedio, promedioCampoAlumno(QStringLiteral("a"), campo.campo, t.rasgos,
                                                      t.evidencias, t.calificaciones));
        // The export dialog hands the concentrate the active traits only.
        EXPECT_EQ(campo.promedio, calcularPromedioCampo(QStringLiteral("a"), QString::fromUtf8(keys[i]),
                                                        t.activos(), t.evidencias, index));
    }
    // Fatal, since the optional is dereferenced below.
    ASSERT_TRUE(grades.promedioGeneral);
    // Fields without an average are left out of the divisor: 25.46 / 3 is about 8.49. Counting the
    // two empty fields as zeros would give about 5.09.
    EXPECT_DOUBLE_EQ(*grades.promedioGeneral, (7.5 + 8.96 + 9.0) / 3.0);
    EXPECT_EQ(grades.desempenoGeneral, Desempeno::Sobresaliente);
    const EstadisticasTrimestre stats =
        estadisticasTrimestre({alumno("a")}, t.rasgos, t.evidencias, t.calificaciones);
    // In a group of one student, the group average has to equal that student's general average
    // exactly.
    EXPECT_EQ(*grades.promedioGeneral, stats.promedioGrupo);
}

TEST(StudentRecord, AStudentWithoutGradesHasNoData) {
    const Trimester t;
    const StudentTrimesterGrades grades =
        studentTrimesterGrades(alumno("b"), t.rasgos, t.evidencias, t.calificaciones);
    // Every field is still present for a student without grades; what is missing is the average
    // and the band inside it.
    for (const StudentFieldAverage& campo : grades.campos) {
        EXPECT_EQ(campo.promedio, std::nullopt);
        EXPECT_EQ(campo.desempeno, std::nullopt);
    }
    EXPECT_EQ(grades.promedioGeneral, std::nullopt);
    EXPECT_EQ(grades.desempenoGeneral, std::nullopt);
}

// "nombre|campo|grade" per listed evidence, "-" for no grade.
QStringList listed(const QList<StudentEvidenceGrade>& evidencias) {
    QStringList lines;
    for (const StudentEvidenceGrade& e : evidencias)
        lines.append(e.evidencia + QLatin1Char('|') + e.campo + QLatin1Char('|') +
                     (e.calificacion ? QString::number(*e.calificacion) : QStringLiteral("-")));
    return lines;
}

TEST(StudentRecord, RecordHasTheYearsMonthsAndEachTrimestersEvidences) {
    StudentRecordInput input;
    input.alumno = alumno("a");
    input.calendario = calendario(R"({"id":"cal","t1_inicio":"2025-08-25","t1_fin":"2025-11-28",)"
                                  R"("t2_inicio":"2025-12-01","t2_fin":"2026-03-13",)"
                                  R"("t3_inicio":"2026-03-16","t3_fin":"2026-07-15"})");
    input.asistencias = week();                                       // trimester 1
    input.asistencias.append(mark("a", d(2026, 1, 12), E::falta));    // trimester 2
    input.asistencias.append(mark("a", d(2026, 7, 16), E::presente)); // after the year

    Trimester t;
    input.rasgos = t.rasgos;
    input.evidencias[0] = t.evidencias;
    // Unlike the trait in Trimester, it is the evidence itself that can be deleted here, while its
    // trait stays active. Both ways of being excluded are thus covered.
    const auto evidencia = [](const char* id, const char* rasgoId, bool deleted = false) {
        return Evidencia(QString::fromUtf8(id), QString::fromUtf8(rasgoId), QStringLiteral("g"), 2,
                         QString::fromUtf8(id), std::nullopt, QDateTime(d(2026, 1, 10), QTime(8, 0)),
                         deleted);
    };
    // Listed field by field, whatever the stored order.
    input.evidencias[1] = {evidencia("t2ing", "ing"), evidencia("t2sab", "sab"),
                           evidencia("t2hum", "hum", true)};
    t.calificaciones[QStringLiteral("t2sab")].insert(
        QStringLiteral("a"),
        Calificacion(QStringLiteral("k1"), QStringLiteral("t2sab"), QStringLiteral("a"), 6.0));
    t.calificaciones[QStringLiteral("t2hum")].insert(
        QStringLiteral("a"),
        Calificacion(QStringLiteral("k2"), QStringLiteral("t2hum"), QStringLiteral("a"), 10.0));
    // Assigned after the two inserts above, so that a single map holds the grades of both
    // trimesters.
    input.calificaciones = t.calificaciones;
    input.observaciones = {QStringLiteral("Lee con fluidez"), QString(), QStringLiteral("Mejoró")};

    const StudentRecordData record = buildStudentRecord(input);
    EXPECT_EQ(record.alumno.id(), QStringLiteral("a"));
    ASSERT_EQ(record.meses.size(), 12);
    EXPECT_EQ(record.meses.at(1), (MonthAttendance{2025, 9, {4, 1, 1, 1, 80.0}}));
    EXPECT_EQ(record.meses.at(5), (MonthAttendance{2026, 1, {0, 1, 0, 0, 0.0}}));
    EXPECT_EQ(record.meses.back(), (MonthAttendance{2026, 7, {}}));
    // The year's totals take the four attended days and one absence of September plus the absence
    // of 12 January. The mark of 16 July lies outside the year.
    EXPECT_EQ(record.anual.asistencias, 4);
    EXPECT_EQ(record.anual.faltas, 2);
    ASSERT_TRUE(record.anual.porcentaje);
    // The yearly percentage is worked out from the marks, 4 of 6 or about 66.67, not as the mean
    // of the trimesters' 80.0 and 0.0, which would be 40. The small tolerance allows for
    // floating-point rounding.
    EXPECT_NEAR(*record.anual.porcentaje, 4.0 / 6.0 * 100.0, 1e-9);

    // One row per trimester, in order. The averages are compared exactly, so the sum in the first
    // row should keep the field order: adding doubles in another order can change the last digit.
    const struct {
        QDate desde, hasta;
        StudentAttendanceSummary asistencia;
        QStringList evidencias;
        std::optional<double> general;
        QString observacion;
    } expected[] = {
        {d(2025, 8, 25),
         d(2025, 11, 28),
         {4, 1, 1, 1, 80.0},
         // The deleted trait's evidence is not listed; a negative grade is no grade.
         {"len10|Lenguajes|10", "len90|Lenguajes|5", "sab|Saberes y Pensamiento Científico|-",
          "hum|De lo Humano y lo Comunitario|8.96", "ing|Inglés|9"},
         (7.5 + 8.96 + 9.0) / 3.0,
         QStringLiteral("Lee con fluidez")},
        {d(2025, 12, 1),
         d(2026, 3, 13),
         {0, 1, 0, 0, 0.0},
         {"t2sab|Saberes y Pensamiento Científico|6", "t2ing|Inglés|-"},
         6.0,
         QString()},
        {d(2026, 3, 16), d(2026, 7, 15), {}, {}, std::nullopt, QStringLiteral("Mejoró")},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const StudentTrimesterRecord& trimestre = record.trimestres[size_t(i)];
        EXPECT_EQ(trimestre.trimestre, i + 1);
        EXPECT_EQ(trimestre.desde, expected[i].desde);
        EXPECT_EQ(trimestre.hasta, expected[i].hasta);
        EXPECT_EQ(trimestre.asistencia, expected[i].asistencia);
        EXPECT_EQ(listed(trimestre.evidencias), expected[i].evidencias);
        // In trimester 2 only the 6.0 counts. If the deleted evidence's 10.0 were let in, the
        // average would be (6 + 10) / 2 = 8.
        EXPECT_EQ(trimestre.calificaciones.promedioGeneral, expected[i].general);
        EXPECT_EQ(trimestre.observacion, expected[i].observacion);
    }
    // The deleted evidence's grade does not count either.
    EXPECT_EQ(record.trimestres[1].calificaciones.campos[3].promedio, std::nullopt);
}

// Maternal surname and given name are the same for all, so the paternal surname alone decides the
// order in the report.
Alumno alumno(const char* id, const char* paterno, bool deleted = false) {
    return Alumno(QString::fromUtf8(id), QStringLiteral("g"), std::nullopt, QString::fromUtf8(paterno),
                  QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("femenino"), std::nullopt,
                  std::nullopt, std::nullopt, deleted);
}

// Gives each student a different role: "a" has marks, grades and a note; "b" has five absences and
// no grades; "c" has neither marks nor grades; "d" is deleted but still has a note. The tests
// below depend on these roles.
ParentsReportInput reportInput() {
    ParentsReportInput input;
    input.encabezado.estado = QStringLiteral("Quintana Roo");
    input.encabezado.escuelaNombre = QStringLiteral("Benito Juárez");
    input.encabezado.escuelaClave = QStringLiteral("23DTV0001A");
    input.encabezado.cicloEscolar = QStringLiteral("2025-2026");
    input.encabezado.grupoNombre = QStringLiteral("1 A - 2025-2026");
    input.encabezado.docente = QStringLiteral("Rosa Pérez");
    input.encabezado.trimestre = 1;
    input.grupoNombre = QStringLiteral("1 A - 2025-2026");
    // Register order is by paternal surname in code-unit order: "Ávila" after "Mora".
    input.alumnos = {alumno("a", "Mora"), alumno("c", "Ávila"), alumno("d", "Arce", true),
                     alumno("b", "Luna")};
    input.asistencias = week();
    input.desde = d(2025, 9, 8);
    input.hasta = d(2025, 9, 12);
    const Trimester t;
    input.rasgos = t.rasgos;
    input.evidencias = t.evidencias;
    input.calificaciones = t.calificaciones;
    input.observaciones.insert(QStringLiteral("a"), QStringLiteral("Participa en clase"));
    input.observaciones.insert(QStringLiteral("d"), QStringLiteral("Se dio de baja"));
    return input;
}

QStringList alumnoIds(const ParentsReport& report) {
    QStringList ids;
    for (const ParentsReportStudent& page : report.alumnos)
        ids.append(page.alumnoId);
    return ids;
}

TEST(ParentsReport, OnePagePerActiveStudentInRegisterOrder) {
    // An empty solo asks for the whole group. Asking for a deleted or unknown student gives a
    // report without pages; it does not fall back to the group.
    const struct {
        const char* name;
        std::optional<QString> solo;
        QStringList ids;
    } cases[] = {
        {"the whole group", std::nullopt, {"b", "a", "c"}},
        {"one student", QStringLiteral("a"), {"a"}},
        {"a deleted student", QStringLiteral("d"), {}},
        {"an unknown student", QStringLiteral("x"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built again for each case, so the student chosen in one does not carry over to the next.
        ParentsReportInput input = reportInput();
        input.soloAlumnoId = c.solo;
        EXPECT_EQ(alumnoIds(buildParentsReport(input)), c.ids);
    }
}

TEST(ParentsReport, PagesCarryTheHeadingAttendanceGradesAndNote) {
    const ParentsReportInput input = reportInput();
    const ParentsReport report = buildParentsReport(input);
    // The concentrate's lines of the state, the department, the school and the year; then the group.
    EXPECT_EQ(report.escuela, concentradoHeader(input.encabezado).lines.mid(0, 4));
    // The group name loses its school year ending here and the teacher's name is put in capitals,
    // while the separate docente and grupoNombre fields below keep the text as it was entered.
    EXPECT_EQ(report.grupoLinea, QStringLiteral("GRUPO: 1 A   DOCENTE: ROSA PÉREZ"));
    EXPECT_EQ(report.trimestreTitulo, QStringLiteral("PRIMER TRIMESTRE"));
    EXPECT_EQ(report.docente, QStringLiteral("Rosa Pérez"));
    EXPECT_EQ(report.grupoNombre, input.grupoNombre);
    EXPECT_EQ(report.trimestre, 1);
    EXPECT_EQ(report.desde, input.desde);
    EXPECT_EQ(report.hasta, input.hasta);
    // Fatal, because the three pages are read by index below. Their order is that of the register,
    // so index 0 is "b" and index 1 is "a".
    ASSERT_EQ(report.alumnos.size(), 3);

    const ParentsReportStudent& b = report.alumnos.at(0);
    const ParentsReportStudent& a = report.alumnos.at(1);
    const ParentsReportStudent& c = report.alumnos.at(2);
    EXPECT_EQ(a.nombre, QStringLiteral("Mora Ruiz Ana"));
    EXPECT_EQ(a.observacion, QStringLiteral("Participa en clase"));
    EXPECT_EQ(b.observacion, QString());
    EXPECT_EQ(a.asistencia, (StudentAttendanceSummary{4, 1, 1, 1, 80.0}));
    EXPECT_EQ(b.asistencia, (StudentAttendanceSummary{0, 5, 0, 0, 0.0}));
    EXPECT_EQ(a.calificaciones.campos[0].promedio, 7.5);
    EXPECT_EQ(a.calificaciones.desempenoGeneral, Desempeno::Sobresaliente);

    // What each page reads: a student without marks or grades reads "Sin datos", never 0.
    const struct {
        const char* name;
        QString texto, expected;
    } texts[] = {
        {"attended days", reporteConteo(a.asistencia.asistencias, a.asistencia), "4"},
        {"no attended day is a count", reporteConteo(b.asistencia.asistencias, b.asistencia), "0"},
        {"absent every day", reporteConteo(b.asistencia.faltas, b.asistencia), "5"},
        {"no marks", reporteConteo(c.asistencia.faltas, c.asistencia), "Sin datos"},
        {"percentage", reportePorcentaje(a.asistencia.porcentaje), "80.0%"},
        {"absent every day is 0%", reportePorcentaje(b.asistencia.porcentaje), "0.0%"},
        {"no percentage", reportePorcentaje(c.asistencia.porcentaje), "Sin datos"},
        {"rounded half away from zero", reportePorcentaje(92.45), "92.5%"},
        {"field average", reportePromedio(a.calificaciones.campos[3].promedio), "9.0"},
        {"a zero average is a grade", reportePromedio(0.0), "0.0"},
        {"no field average", reportePromedio(a.calificaciones.campos[1].promedio), "Sin datos"},
        {"no general average", reportePromedio(c.calificaciones.promedioGeneral), "Sin datos"},
        {"band", reporteDesempeno(a.calificaciones.desempenoGeneral), "Sobresaliente"},
        {"no band", reporteDesempeno(c.calificaciones.desempenoGeneral), "Sin datos"},
        {"period", reportePeriodo(d(2026, 9, 1), d(2026, 11, 27)), "Del 1 Sep 2026 al 27 Nov 2026"},
        {"no period", reportePeriodo(QDate(), d(2026, 11, 27)), ""},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.texto, t.expected);
    }
}

TEST(ParentsReport, BandWordsAreTheStatisticsBandsWithoutTheirRange) {
    const struct {
        double promedio;
        const char* palabra;
    } cases[] = {{9.0, "Excelente"}, {8.96, "Sobresaliente"}, {6.0, "Básico"}, {5.99, "Requiere Apoyo"}};
    // The inputs sit at or just under a limit, and the band is taken from the unrounded value:
    // 5.99 stays in Requiere Apoyo although it would show as 6.0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.promedio);
        const Desempeno banda = desempeno(c.promedio);
        EXPECT_EQ(desempenoPalabra(banda), QString::fromUtf8(c.palabra));
        // The label must be the word followed by its range in parentheses. Checking the opening
        // parenthesis too makes sure that the word is complete and not just a prefix of the label.
        EXPECT_TRUE(desempenoLabel(banda).startsWith(desempenoPalabra(banda) + QStringLiteral(" (")));
        EXPECT_EQ(reporteDesempeno(banda), desempenoPalabra(banda));
    }
}

} // namespace
} // namespace tavoru

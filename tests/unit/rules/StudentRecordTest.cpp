#include "StudentRecord.h"

#include "Concentrado.h"
#include "FormativeFields.h"
#include "JsonReader.h"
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

Asistencia mark(const char* alumnoId, const QDate& fecha, E estado, int copy = 0) {
    const QString alumno = QString::fromUtf8(alumnoId);
    return Asistencia(alumno + fecha.toString(Qt::ISODate) + QString::number(copy), QStringLiteral("g"),
                      alumno, fecha, estado);
}

// Student "a" in the week of Monday 8 September 2025, one mark a day; "b" is absent all week.
QList<Asistencia> week() {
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
        StudentAttendanceSummary expected;
    };
    QList<Asistencia> twice = week();
    // A second mark of Monday, as a merge of two computers may leave: the first one counts.
    twice.append(mark("a", d(2025, 9, 8), E::falta, 1));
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
        EXPECT_EQ(studentAttendanceSummary(QStringLiteral("a"), c.asistencias, c.first, c.last), c.expected);
    }
    const StudentAttendanceSummary absent =
        studentAttendanceSummary(QStringLiteral("b"), week(), d(2025, 9, 8), d(2025, 9, 12));
    EXPECT_EQ(absent, (StudentAttendanceSummary{0, 5, 0, 0, 0.0}));
}

// The record can never disagree with the register's sheet or the trimester page on the same marks.
TEST(StudentRecord, AttendanceSummaryAgreesWithTheRegisterAndTheTrimesterPage) {
    QList<Asistencia> asistencias = week();
    asistencias.append(mark("a", d(2025, 9, 8), E::falta, 1));
    const QDate first = d(2025, 9, 8);
    const QDate last = d(2025, 9, 12);
    const StudentAttendanceSummary summary =
        studentAttendanceSummary(QStringLiteral("a"), asistencias, first, last);

    const QList<AttendanceMonthBlock> blocks =
        attendanceMonthBlocks(first, last, std::nullopt, d(2026, 1, 1));
    ASSERT_EQ(blocks.size(), 1);
    const AttendanceRow row =
        attendanceRow(firstMarksByStudent(asistencias), QStringLiteral("a"), blocks.front().columns);
    EXPECT_EQ(summary.asistencias, row.asistencias);
    EXPECT_EQ(summary.faltas, row.inasistencias);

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
    const CalendarioEscolar cal =
        calendario(R"({"id":"cal","t1_inicio":"2025-08-25","t3_fin":"2026-07-15"})");
    QList<Asistencia> asistencias = week();
    asistencias.append(mark("a", d(2025, 8, 22), E::falta));    // before the year begins
    asistencias.append(mark("a", d(2025, 8, 25), E::presente)); // its first day
    asistencias.append(mark("a", d(2026, 7, 15), E::falta));    // its last day
    asistencias.append(mark("a", d(2026, 7, 16), E::presente)); // after it ends

    const QList<MonthAttendance> months = schoolYearAttendanceByMonth(QStringLiteral("a"), asistencias, cal);
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months.front(), (MonthAttendance{2025, 8, {1, 0, 0, 0, 100.0}}));
    EXPECT_EQ(months.at(1), (MonthAttendance{2025, 9, {4, 1, 1, 1, 80.0}}));
    EXPECT_EQ(months.at(2), (MonthAttendance{2025, 10, {}}));
    EXPECT_EQ(months.at(4), (MonthAttendance{2025, 12, {}}));
    EXPECT_EQ(months.at(5), (MonthAttendance{2026, 1, {}}));
    EXPECT_EQ(months.back(), (MonthAttendance{2026, 7, {0, 1, 0, 0, 0.0}}));

    EXPECT_TRUE(schoolYearAttendanceByMonth(QStringLiteral("a"), asistencias, CalendarioEscolar()).isEmpty());
}

// One trait per field, except Lenguajes with two; each trait has one evidence.
struct Trimester {
    QList<RasgoEvaluacion> rasgos;
    QList<Evidencia> evidencias;
    MapaCalificaciones calificaciones;

    void trait(const char* id, int campo, int porcentaje, bool deleted = false) {
        const QString rasgoId = QString::fromUtf8(id);
        std::optional<QDateTime> deletedAt;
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
        calificaciones[evidencia].insert(alumno, Calificacion(evidencia + alumno, evidencia, alumno, valor));
    }
    QList<RasgoEvaluacion> activos() const {
        QList<RasgoEvaluacion> list;
        for (const RasgoEvaluacion& rasgo : rasgos) {
            if (!rasgo.isDeleted())
                list.append(rasgo);
        }
        return list;
    }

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
    ASSERT_TRUE(grades.promedioGeneral);
    EXPECT_DOUBLE_EQ(*grades.promedioGeneral, (7.5 + 8.96 + 9.0) / 3.0);
    EXPECT_EQ(grades.desempenoGeneral, Desempeno::Sobresaliente);
    const EstadisticasTrimestre stats =
        estadisticasTrimestre({alumno("a")}, t.rasgos, t.evidencias, t.calificaciones);
    EXPECT_EQ(*grades.promedioGeneral, stats.promedioGrupo);
}

TEST(StudentRecord, AStudentWithoutGradesHasNoData) {
    const Trimester t;
    const StudentTrimesterGrades grades =
        studentTrimesterGrades(alumno("b"), t.rasgos, t.evidencias, t.calificaciones);
    for (const StudentFieldAverage& campo : grades.campos) {
        EXPECT_EQ(campo.promedio, std::nullopt);
        EXPECT_EQ(campo.desempeno, std::nullopt);
    }
    EXPECT_EQ(grades.promedioGeneral, std::nullopt);
    EXPECT_EQ(grades.desempenoGeneral, std::nullopt);
}

} // namespace
} // namespace tavoru

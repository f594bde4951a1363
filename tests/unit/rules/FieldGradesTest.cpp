#include "FieldGrades.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

RasgoEvaluacion rasgo(const QString& id, const QString& campo, int porcentaje) {
    return RasgoEvaluacion(id, QStringLiteral("g"), campo, QStringLiteral("Rasgo ") + id, porcentaje);
}

Evidencia evidencia(const QString& id, const QString& rasgoId) {
    return Evidencia(id, rasgoId, QStringLiteral("g"), 1, QStringLiteral("Evidencia ") + id, std::nullopt,
                     QDateTime());
}

Calificacion grade(const QString& evidenciaId, const QString& alumnoId, double valor) {
    return Calificacion(evidenciaId + alumnoId, evidenciaId, alumnoId, valor);
}

TEST(FieldGrades, WeightedFinals) {
    struct Case {
        const char* name;
        QList<WeightedPart> parts;
        double final;
    };
    const Case cases[] = {
        {"50/50 with 10 and 6", {{10.0, 50}, {6.0, 50}}, 8.0},
        {"only the first graded", {{10.0, 50}, {std::nullopt, 50}}, 5.0},
        {"30/30 is scaled back", {{9.0, 30}, {7.0, 30}}, 8.0},
        {"all 0 %", {{9.0, 0}, {7.0, 0}}, 0.0},
        {"a 0 % trait weighs nothing", {{9.0, 0}, {7.0, 100}}, 7.0},
        {"no grade at all", {{std::nullopt, 50}, {std::nullopt, 50}}, 0.0},
        {"no traits", {}, 0.0},
        {"10 % of 10 and 90 % of 5", {{10.0, 10}, {5.0, 90}}, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(weightedFieldFinal(c.parts), c.final);
    }
    EXPECT_DOUBLE_EQ(weightedContribution({6.0, 50}), 3.0);
    EXPECT_DOUBLE_EQ(weightedContribution({std::nullopt, 50}), 0.0);
}

TEST(FieldGrades, StudentRowOfAFieldSheet) {
    const QString lenguajes = QStringLiteral("Lenguajes");
    const QList<RasgoEvaluacion> rasgos = {rasgo(QStringLiteral("r1"), lenguajes, 50),
                                           rasgo(QStringLiteral("r2"), QStringLiteral("Inglés"), 100),
                                           rasgo(QStringLiteral("r3"), lenguajes, 30),
                                           rasgo(QStringLiteral("r4"), lenguajes, 20)};
    const QList<Evidencia> evidencias = {evidencia(QStringLiteral("e1"), QStringLiteral("r1")),
                                         evidencia(QStringLiteral("e2"), QStringLiteral("r3")),
                                         evidencia(QStringLiteral("e3"), QStringLiteral("r1")),
                                         evidencia(QStringLiteral("e4"), QStringLiteral("r2"))};
    const GradeIndex grades = indexFirstGrades({
        grade(QStringLiteral("e1"), QStringLiteral("ana"), 9.0),
        grade(QStringLiteral("e1"), QStringLiteral("ana"), 1.0), // a later duplicate never counts
        grade(QStringLiteral("e3"), QStringLiteral("ana"), 6.0),
        grade(QStringLiteral("e2"), QStringLiteral("luis"), 8.0),
    });

    EXPECT_EQ(camposEnOrden(rasgos), QStringList({"Lenguajes", "Inglés"}));
    const QList<FieldTrait> traits = fieldTraits(lenguajes, rasgos, evidencias);
    ASSERT_EQ(traits.size(), 3);
    EXPECT_EQ(traits.at(0).evidencias.size(), 2);
    EXPECT_EQ(traits.at(0).evidencias.at(1).id(), QStringLiteral("e3"));
    EXPECT_TRUE(traits.at(2).evidencias.isEmpty());

    const FieldSheetStudent ana = fieldSheetStudent(traits, grades, QStringLiteral("ana"));
    ASSERT_EQ(ana.traits.size(), 3);
    EXPECT_EQ(ana.traits.at(0).grades, (QList<std::optional<double>>{9.0, 6.0}));
    EXPECT_DOUBLE_EQ(*ana.traits.at(0).promedio, 7.5);
    EXPECT_DOUBLE_EQ(ana.traits.at(0).calificacion, 3.75);
    EXPECT_EQ(ana.traits.at(1).grades, (QList<std::optional<double>>{std::nullopt}));
    EXPECT_FALSE(ana.traits.at(1).promedio);
    EXPECT_DOUBLE_EQ(ana.traits.at(1).calificacion, 0.0);
    EXPECT_TRUE(ana.traits.at(2).grades.isEmpty());
    // 3.75 over the full 100 %: ungraded traits count as zero with their weight.
    EXPECT_DOUBLE_EQ(ana.final, 3.75);

    const FieldSheetStudent nadie = fieldSheetStudent(traits, grades, QStringLiteral("eva"));
    EXPECT_DOUBLE_EQ(nadie.final, 0.0);
}

TEST(FieldGrades, FieldSheetsAndGroupAverages) {
    const auto alumno = [](const QString& id) {
        return Alumno(id, QStringLiteral("g"), std::nullopt, id, std::nullopt, id, QStringLiteral("F"),
                      std::nullopt, std::nullopt, std::nullopt);
    };
    const QList<RasgoEvaluacion> rasgos = {rasgo(QStringLiteral("r1"), QStringLiteral("Inglés"), 50),
                                           rasgo(QStringLiteral("r2"), QStringLiteral("Inglés"), 50),
                                           rasgo(QStringLiteral("r3"), QStringLiteral("Lenguajes"), 0)};
    const QList<Evidencia> evidencias = {evidencia(QStringLiteral("e1"), QStringLiteral("r1")),
                                         evidencia(QStringLiteral("e2"), QStringLiteral("r2")),
                                         evidencia(QStringLiteral("e3"), QStringLiteral("r3"))};
    const QList<Calificacion> calificaciones = {grade(QStringLiteral("e1"), QStringLiteral("ana"), 10.0),
                                                grade(QStringLiteral("e2"), QStringLiteral("ana"), 6.0),
                                                grade(QStringLiteral("e1"), QStringLiteral("luis"), 10.0),
                                                grade(QStringLiteral("e3"), QStringLiteral("ana"), 9.0)};
    const QList<FieldSheetData> fields = computeFieldSheets(
        {alumno(QStringLiteral("ana")), alumno(QStringLiteral("luis")), alumno(QStringLiteral("eva"))},
        rasgos, evidencias, calificaciones);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0).campo, QStringLiteral("Inglés"));
    ASSERT_EQ(fields.at(0).students.size(), 3);
    EXPECT_DOUBLE_EQ(fields.at(0).students.at(0).final, 8.0);
    EXPECT_DOUBLE_EQ(fields.at(0).students.at(1).final, 5.0);
    EXPECT_DOUBLE_EQ(fields.at(0).students.at(2).final, 0.0);
    // Students without grades count as 0 in the group average.
    EXPECT_DOUBLE_EQ(fields.at(0).promedioGrupal, 13.0 / 3);
    // A field whose traits all weigh 0 % gives finals of 0.
    EXPECT_DOUBLE_EQ(fields.at(1).students.at(0).final, 0.0);
    EXPECT_DOUBLE_EQ(fields.at(1).promedioGrupal, 0.0);
    EXPECT_DOUBLE_EQ(promedioGeneralGrupal(fields), 13.0 / 6);

    const QList<FieldSheetData> noStudents = computeFieldSheets({}, rasgos, evidencias, calificaciones);
    EXPECT_DOUBLE_EQ(noStudents.at(0).promedioGrupal, 0.0);
    EXPECT_TRUE(
        computeFieldSheets({alumno(QStringLiteral("ana"))}, {}, evidencias, calificaciones).isEmpty());
    EXPECT_DOUBLE_EQ(promedioGeneralGrupal({}), 0.0);
}

TEST(FieldGrades, Means) {
    EXPECT_DOUBLE_EQ(meanOrZero({}), 0.0);
    EXPECT_DOUBLE_EQ(meanOrZero({8.0, 3.75, 0.0}), 11.75 / 3);
    EXPECT_DOUBLE_EQ(meanOfPresent({}), 0.0);
    EXPECT_DOUBLE_EQ(meanOfPresent({std::nullopt, std::nullopt}), 0.0);
    EXPECT_DOUBLE_EQ(meanOfPresent({9.0, std::nullopt, 6.0}), 7.5);
}

} // namespace
} // namespace tavoru

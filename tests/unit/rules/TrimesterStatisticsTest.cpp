/*
 * Checks the statistics of a group for one trimester: how many students fall in each performance
 * band, the group average and the average per field. The Group fixture builds matching traits,
 * evidences and grades, students are added to it one by one, and stats() hands everything to the
 * function under test. Separate tests cover groups without any grades, the exact band limits and
 * the rounding of displayed averages.
 */
#include "TrimesterStatistics.h"

#include "FormativeFields.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

// One trait with one evidence per field; a student's grade on a field's evidence is their average
// there.
struct Group {
    QList<Alumno> alumnos;
    QList<RasgoEvaluacion> rasgos;
    QList<Evidencia> evidencias;
    // The outer key is the evidence id and the inner key the student id. A pair without an entry
    // means ungraded.
    MapaCalificaciones calificaciones;

    // Index i ties the parts together: trait r0 belongs to the first field and evidence e0 to
    // trait r0. With a single trait of 100 per field, no weighting between traits affects the
    // expected numbers.
    Group() {
        for (int i = 0; i < 5; ++i) {
            const QString id = QStringLiteral("r%1").arg(i);
            rasgos.append(RasgoEvaluacion(id, QStringLiteral("g"), camposFormativos().at(i), id, 100));
            evidencias.append(Evidencia(QStringLiteral("e%1").arg(i), id, QStringLiteral("g"), 1, id,
                                        std::nullopt, QDateTime(QDate(2025, 9, 10), QTime(8, 0))));
        }
    }

    // Grades per field in field order; a missing entry means no grade.
    void student(const char* id, const QList<std::optional<double>>& grades) {
        const QString alumnoId = QString::fromUtf8(id);
        alumnos.append(Alumno(alumnoId, QStringLiteral("g"), std::nullopt, alumnoId, std::nullopt, alumnoId,
                              QStringLiteral("femenino"), std::nullopt, std::nullopt, std::nullopt));
        for (int i = 0; i < grades.size(); ++i) {
            // Leaving the entry out, rather than storing 0, is what makes a field ungraded; a
            // stored 0 would be a grade.
            if (!grades[i])
                continue;
            const QString e = QStringLiteral("e%1").arg(i);
            calificaciones[e].insert(alumnoId, Calificacion(e + alumnoId, e, alumnoId, *grades[i]));
        }
    }

    EstadisticasTrimestre stats() const {
        return estadisticasTrimestre(alumnos, rasgos, evidencias, calificaciones);
    }
};

TEST(TrimesterStatistics, BandsGroupAndFieldAverages) {
    Group g;
    // The averages are 9, 8.96, 6.95 and 5.9, one student per band. The last two students have no
    // grade and only a negative one, and neither may appear in a band or in an average.
    g.student("excelente", {9, 9, 9, 9});
    g.student("sobresaliente", {8.96});
    g.student("basico", {6, 7.9});
    g.student("apoyo", {5.9});
    g.student("sinCalificaciones", {});
    g.student("soloNegativa", {-1});
    const EstadisticasTrimestre s = g.stats();

    EXPECT_EQ(s.alumnos(Desempeno::Excelente), 1);
    EXPECT_EQ(s.alumnos(Desempeno::Sobresaliente), 1); // 8.96 is not yet excellent
    EXPECT_EQ(s.alumnos(Desempeno::Basico), 1);
    EXPECT_EQ(s.alumnos(Desempeno::RequiereApoyo), 1);
    // The mean is taken over the four students with an average, not over all six and not over
    // single grades: 30.81 / 4 is 7.7025, whereas the eight valid grades together would give
    // 8.095.
    EXPECT_NEAR(s.promedioGrupo, (9 + 8.96 + 6.95 + 5.9) / 4, 1e-12);
    // The fields are optionals, so they have to be checked before the lines below dereference
    // them.
    ASSERT_TRUE(s.promediosCampos[0] && s.promediosCampos[1] && s.promediosCampos[2] && s.promediosCampos[3]);
    EXPECT_NEAR(*s.promediosCampos[0], (9 + 8.96 + 6 + 5.9) / 4, 1e-12);
    EXPECT_NEAR(*s.promediosCampos[1], (9 + 7.9) / 2, 1e-12);
    EXPECT_DOUBLE_EQ(*s.promediosCampos[2], 9.0);
    EXPECT_FALSE(s.promediosCampos[4]); // nobody graded in Inglés
}

TEST(TrimesterStatistics, AGroupWithoutGradesHasNoData) {
    Group empty;
    Group ungraded;
    ungraded.student("a", {});
    // Having no students and having students without grades must lead to the same result.
    for (const Group* g : {&empty, &ungraded}) {
        const EstadisticasTrimestre s = g->stats();
        EXPECT_EQ(s.alumnosPorDesempeno, (std::array<int, 4>{0, 0, 0, 0}));
        // Without data the group average is a plain 0.0, not an empty optional, which is why the
        // text function has to treat 0.0 as missing.
        EXPECT_EQ(s.promedioGrupo, 0.0);
        EXPECT_EQ(s.promediosCampos, PromediosCampos{});
        EXPECT_EQ(textoPromedioPositivo(s.promedioGrupo, QStringLiteral("Sin datos")),
                  QStringLiteral("Sin datos"));
    }
}

TEST(TrimesterStatistics, BandLimitsAndTexts) {
    struct Case {
        double promedio;
        Desempeno banda;
    };
    // Each limit belongs to the upper band and the average is compared unrounded: 8.999 stays
    // Sobresaliente although it would print as 9.0 with one decimal.
    const Case cases[] = {
        {10, Desempeno::Excelente},       {9.0, Desempeno::Excelente},   {8.999, Desempeno::Sobresaliente},
        {8.0, Desempeno::Sobresaliente},  {7.99, Desempeno::Basico},     {6.0, Desempeno::Basico},
        {5.99, Desempeno::RequiereApoyo}, {0, Desempeno::RequiereApoyo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.promedio);
        EXPECT_EQ(desempeno(c.promedio), c.banda);
    }
    EXPECT_EQ(desempenoLabel(Desempeno::Excelente), QStringLiteral("Excelente (9.0 - 10)"));
    EXPECT_EQ(desempenoLabel(Desempeno::Sobresaliente), QStringLiteral("Sobresaliente (8.0 - 8.9)"));
    EXPECT_EQ(desempenoLabel(Desempeno::Basico), QStringLiteral("Básico (6.0 - 7.9)"));
    EXPECT_EQ(desempenoLabel(Desempeno::RequiereApoyo), QStringLiteral("Requiere Apoyo (< 6.0)"));

    EXPECT_EQ(textoPromedioPositivo(std::nullopt, QStringLiteral("—")), QStringLiteral("—"));
    EXPECT_EQ(textoPromedioPositivo(0.0, QStringLiteral("—")), QStringLiteral("—"));
    // 8.25 is exactly representable in binary, so this is a true tie and must round up. Rounding
    // half to even would give 8.2.
    EXPECT_EQ(textoPromedioPositivo(8.25, QStringLiteral("—")), QStringLiteral("8.3"));
}

} // namespace
} // namespace tavoru

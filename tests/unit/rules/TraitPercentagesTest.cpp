/*
 * Checks the arithmetic on trait percentages within a formative field, where a field is complete
 * at exactly 100. Traits are summed per field into a 64-bit total, and that total feeds the
 * completeness flag, the two sum texts and the suggested remainder. Other checks cover how many
 * points one trait may still take and how its label is built.
 */
#include "TraitPercentages.h"

#include "FormativeFields.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavoru {
namespace {

// The deleted flag becomes a fixed date in the last argument, while an active trait gets nullopt
// there. Id, group and name are the same for all, so only field, percentage and deletion tell the
// traits apart.
RasgoEvaluacion rasgo(const QString& campo, int porcentaje, bool deleted = false) {
    return RasgoEvaluacion(
        QStringLiteral("r"), QStringLiteral("g"), campo, QStringLiteral("Examen"), porcentaje,
        deleted ? std::optional<QDateTime>(QDateTime(QDate(2025, 10, 1), QTime(9, 0))) : std::nullopt);
}

TEST(TraitPercentages, SumsCountOnlyTheFieldsActiveTraits) {
    const QString lenguajes = camposFormativos().at(0);
    const QString saberes = camposFormativos().at(1);
    const int big = std::numeric_limits<int>::max();
    const QList<RasgoEvaluacion> rasgos{rasgo(lenguajes, 40),
                                        rasgo(lenguajes, 40),
                                        rasgo(lenguajes, 40),
                                        rasgo(lenguajes, 30, true),
                                        rasgo(saberes, 50),
                                        rasgo(saberes, 50),
                                        rasgo(QStringLiteral("Artes"), big),
                                        rasgo(QStringLiteral("Artes"), big)};
    // Three active traits of 40 make 120. Counting the deleted one would give 150, and the sum is
    // not capped at 100.
    EXPECT_EQ(sumaPorcentajesCampo(lenguajes, rasgos), 120);
    EXPECT_EQ(sumaPorcentajesCampo(saberes, rasgos), 100);
    EXPECT_EQ(sumaPorcentajesCampo(camposFormativos().at(4), rasgos), 0);
    // Two percentages at the limit of an int must not wrap around to a negative sum.
    EXPECT_EQ(sumaPorcentajesCampo(QStringLiteral("Artes"), rasgos), 2 * qint64(big));
}

TEST(TraitPercentages, SumTextsAndCompleteness) {
    struct Case {
        qint64 suma;
        bool completo;
        const char* chip;
        const char* pill;
        int sugeridos;
    };
    // The suggestion is 100 minus the sum but not below 0: a sum of 70 suggests 30, while 120 and
    // 150 suggest 0. Going over 100 makes a field just as incomplete as falling short.
    const Case cases[] = {
        {100, true, "Suma: 100%", "Σ 100 / 100 %", 0},  {120, false, "Suma: 120%", "Σ 120 / 100 %", 0},
        {70, false, "Suma: 70%", "Σ 70 / 100 %", 30},   {0, false, "Suma: 0%", "Σ 0 / 100 %", 100},
        {150, false, "Suma: 150%", "Σ 150 / 100 %", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suma);
        EXPECT_EQ(campoCompleto(c.suma), c.completo);
        EXPECT_EQ(chipSumaCampo(c.suma), QString::fromUtf8(c.chip));
        EXPECT_EQ(pillSumaCampo(c.suma), QString::fromUtf8(c.pill));
        EXPECT_EQ(puntosRestantesSugeridos(c.suma), c.sugeridos);
    }
    // Widening to qint64 before multiplying keeps the test's own product from overflowing int.
    EXPECT_EQ(puntosRestantesSugeridos(2 * qint64(std::numeric_limits<int>::max())), 0);
}

TEST(TraitPercentages, AvailablePointsAndCompletion) {
    struct Case {
        int porcentaje;
        qint64 suma;
        int disponibles;
    };
    // The sum here already includes the trait itself, so its share is taken out first: with 30 in
    // a sum of 70 the others hold 40, leaving 60. With 10 in 200 the others hold 190, and the
    // result stops at 0.
    const Case cases[] = {{30, 100, 30}, {30, 70, 60}, {0, 0, 100}, {150, 150, 100}, {10, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.porcentaje);
        EXPECT_EQ(puntosDisponibles(c.porcentaje, c.suma), c.disponibles);
    }
    EXPECT_TRUE(completaCampo(0, 100)); // a trait of 0 keeps a complete field complete
    // Unlike above, this sum leaves the trait out: 30 + 70 is 100 and completes the field, while
    // 40 + 70 is 110 and does not.
    EXPECT_TRUE(completaCampo(30, 70));
    EXPECT_FALSE(completaCampo(40, 70));
}

TEST(TraitPercentages, TraitLabel) {
    EXPECT_EQ(etiquetaRasgo(rasgo(QStringLiteral("Lenguajes"), 40)), QStringLiteral("Examen (40%)"));
    // The name contains a placeholder of QString::arg. If name and percentage were filled in by
    // chained arg calls, the 5 could end up inside the name.
    const RasgoEvaluacion placeholder(QStringLiteral("r"), QStringLiteral("g"), QStringLiteral("Lenguajes"),
                                      QStringLiteral("Tarea %2"), 5);
    EXPECT_EQ(etiquetaRasgo(placeholder), QStringLiteral("Tarea %2 (5%)"));
}

} // namespace
} // namespace tavoru

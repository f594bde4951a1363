#include "GradeEntry.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavoru {
namespace {

TEST(GradeEntry, AcceptsPointDecimalsFrom0To10Only) {
    struct Case {
        const char* text;
        std::optional<double> valor;
    };
    const Case cases[] = {
        {"10", 10.0},
        {"0", 0.0},
        {"7.25", 7.25},
        {" 8.5 ", 8.5},
        {"\t9\n", 9.0},
        {"10.0", 10.0},
        {"-0", 0.0},
        {"8,5", std::nullopt},
        {"1,000", std::nullopt},
        {"10.5", std::nullopt},
        {"10.0000001", std::nullopt},
        {"-1", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"8.5a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> valor = parseCalificacion(QString::fromUtf8(c.text));
        EXPECT_EQ(valor, c.valor);
        if (valor) {
            EXPECT_FALSE(std::signbit(*valor));
        }
    }
    EXPECT_EQ(mensajeCalificacionInvalida(), QStringLiteral("Ingresa una calificación válida entre 0 y 10"));
}

TEST(GradeEntry, InitialTextIsTheShortestExactFormWithAFraction) {
    struct Case {
        std::optional<double> valor;
        const char* text;
    };
    const Case cases[] = {
        {9.0, "9.0"}, {8.5, "8.5"}, {7.25, "7.25"},     {10.0, "10.0"},
        {0.0, "0.0"}, {0.1, "0.1"}, {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textoCalificacion(c.valor), QString::fromUtf8(c.text));
    }
    // What the dialog shows reads back as the very same grade.
    for (double valor : {1.0 / 3.0, 2.0 / 3.0 * 10.0, 0.00001, 8.300000000000001}) {
        SCOPED_TRACE(valor);
        EXPECT_EQ(parseCalificacion(textoCalificacion(valor)), valor);
    }
}

} // namespace
} // namespace tavoru

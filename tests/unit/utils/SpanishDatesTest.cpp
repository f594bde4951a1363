#include "SpanishDates.h"

#include <gtest/gtest.h>

using namespace tavoru;

TEST(SpanishDates, NamesAndShortForms) {
    EXPECT_EQ(nombreMes(9), QStringLiteral("Septiembre"));
    EXPECT_EQ(nombreMesMayusculas(12), QStringLiteral("DICIEMBRE"));
    EXPECT_EQ(abreviaturaMes(8), QStringLiteral("Ago"));
    EXPECT_EQ(abreviaturaDia(3), QStringLiteral("Mié"));
    EXPECT_EQ(nombreMes(13), QString());
    EXPECT_EQ(fechaCorta(QDate(2025, 3, 5)), QStringLiteral("5 Mar, 2025"));
    EXPECT_EQ(fechaConAnio(QDate(2025, 8, 25)), QStringLiteral("25 Ago 2025"));
}

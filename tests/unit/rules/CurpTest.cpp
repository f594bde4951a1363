#include "Curp.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(Curp, ValidKeysGiveBirthDateAndSex) {
    const struct {
        const char* text;
        QDate birth;
        const char* genero;
    } cases[] = {
        // The example of the official instructions.
        {"HEGG560427MVZRRL04", QDate(1956, 4, 27), "Femenino"},
        // A letter as differentiator: born from 2000 on.
        {"PEGA120515MQRRRNA4", QDate(2012, 5, 15), "Femenino"},
        {"PEGA000229MQRRRNA1", QDate(2000, 2, 29), "Femenino"},
        {"ROSM091130HDFDNRA9", QDate(2009, 11, 30), "Masculino"},
        {"GOCJ110410XNELRSB6", QDate(2011, 4, 10), ""},
        {" pega120515mqrrrna4 ", QDate(2012, 5, 15), "Femenino"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CurpCheck check = checkCurp(QString::fromUtf8(c.text));
        ASSERT_TRUE(check.ok()) << check.problem.toStdString();
        EXPECT_EQ(check.info->birthDate, c.birth);
        EXPECT_EQ(check.info->genero, QString::fromUtf8(c.genero));
        EXPECT_EQ(check.info->curp, QString::fromUtf8(c.text).trimmed().toUpper());
    }
}

TEST(Curp, InvalidKeysSayWhy) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "La CURP está vacía."},
        {"PEGA120515MQRRRNA", "La CURP debe tener 18 caracteres; tiene 17."},
        {"PEGA120515MQRRRNA45", "La CURP debe tener 18 caracteres; tiene 19."},
        {"PEGA120515MQRRRNA5", "El dígito verificador de la CURP no corresponde."},
        {"HEGG560427MVZRRL05", "El dígito verificador de la CURP no corresponde."},
        // The same day with a digit differentiator is 1900, not a leap year.
        {"PEGA000229MQRRRN01", "La fecha de nacimiento de la CURP no existe."},
        {"PEGA121315MQRRRNA4", "La fecha de nacimiento de la CURP no existe."}, // month 13
        {"PEGA120515MQZRRNA4", "La CURP no tiene la forma oficial."},           // no state QZ
        {"PBGA120515MQRRRNA4", "La CURP no tiene la forma oficial."},           // second letter not a vowel
        {"PEGA120515FQRRRNA4", "La CURP no tiene la forma oficial."},           // sex F
        {"PEGA120515MQRARNA4", "La CURP no tiene la forma oficial."}, // a vowel among the consonants
        {"PEGA-20515MQRRRNA4", "La CURP no tiene la forma oficial."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CurpCheck check = checkCurp(QString::fromUtf8(c.text));
        EXPECT_FALSE(check.ok());
        EXPECT_EQ(check.problem, QString::fromUtf8(c.problem));
    }
}

TEST(Curp, AgesAreFullYearsAtTheStartOfTheSchoolYear) {
    EXPECT_EQ(schoolYearAgeDay(QDate(2026, 12, 14)), QDate(2026, 9, 1));
    EXPECT_EQ(schoolYearAgeDay(QDate(2027, 3, 2)), QDate(2026, 9, 1));
    EXPECT_EQ(schoolYearAgeDay(QDate(2027, 8, 1)), QDate(2027, 9, 1));
    EXPECT_EQ(ageOn(QDate(2012, 9, 1), QDate(2026, 9, 1)), 14);
    EXPECT_EQ(ageOn(QDate(2012, 9, 2), QDate(2026, 9, 1)), 13);
    EXPECT_EQ(ageOn(QDate(2012, 2, 29), QDate(2026, 2, 28)), 13);
    EXPECT_EQ(ageOn(QDate(2012, 2, 29), QDate(2026, 3, 1)), 14);
    EXPECT_EQ(ageOn(QDate(2027, 1, 1), QDate(2026, 9, 1)), std::nullopt);
}

} // namespace
} // namespace tavoru

#include "RegisterSheetNames.h"
#include "FormativeFields.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(RegisterSheetNames, ShortensFieldNames) {
    const QStringList standard = {QStringLiteral("LENGUAJES"), QStringLiteral("SABERES Y PENSAMIENTO"),
                                  QStringLiteral("ÉTICA, NAT. Y SOCIEDADES"),
                                  QStringLiteral("HUMANO Y COMUNITARIO"), QStringLiteral("INGLÉS")};
    for (qsizetype i = 0; i < camposFormativos().size(); ++i)
        EXPECT_EQ(getShortenedCampoName(camposFormativos().at(i)), standard.at(i));

    struct Case {
        QString campo;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("  etica civica "), QStringLiteral("ÉTICA, NAT. Y SOCIEDADES")},
        {QStringLiteral("Artes: [visuales]/música?"), QStringLiteral("ARTES VISUALESMÚSICA")},
        {QStringLiteral("* Tecnología *"), QStringLiteral("TECNOLOGÍA")},
        {QStringLiteral("Educación física y deporte escolar"),
         QStringLiteral("EDUCACIÓN FÍSICA Y DEPORTE E")},
        {QStringLiteral("??"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.campo.toStdString());
        EXPECT_EQ(getShortenedCampoName(c.campo), c.expected);
    }
    // A character outside the BMP at the cut is dropped whole, not halved.
    const QString emoji =
        QString(27, QLatin1Char('A')) + QString::fromUtf8("\xF0\x9F\x93\x9A") + QStringLiteral("B");
    EXPECT_EQ(getShortenedCampoName(emoji), QString(27, QLatin1Char('A')));
}

TEST(RegisterSheetNames, FieldSheetNamesAreValidAndDistinct) {
    const QStringList campos = {QStringLiteral("Saberes y Pensamiento Científico"),
                                QStringLiteral("saberes y pensamiento"),
                                QStringLiteral("Por campos"),
                                QStringLiteral("'Taller'"),
                                QStringLiteral("?:"),
                                QStringLiteral("Un campo con un nombre muy largo de verdad"),
                                QStringLiteral("Un campo con un nombre muy largo de verdad!")};
    const QStringList names = fieldSheetNames(campos, reservedSheetNames(2));
    EXPECT_EQ(names,
              QStringList({"SABERES Y PENSAMIENTO", "SABERES Y PENSAMIENTO (2)", "POR CAMPOS (2)", "TALLER",
                           "CAMPO", "UN CAMPO CON UN NOMBRE MUY L", "UN CAMPO CON UN NOMBRE MUY (2)"}));
    for (const QString& name : names)
        EXPECT_LE(name.size(), kMaxSheetNameLength);
    EXPECT_EQ(reservedSheetNames(2), QStringList({"ALUMNOS", "ASISTENCIAS", "POR CAMPOS", "CONCENTRADO T2"}));
    EXPECT_TRUE(fieldSheetNames({}, {}).isEmpty());
}

} // namespace
} // namespace tavoru

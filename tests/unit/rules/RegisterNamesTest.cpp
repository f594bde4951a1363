#include "RegisterNames.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

Alumno alumno(const QString& id, const QString& apellidoPaterno) {
    return Alumno(id, QStringLiteral("g"), std::nullopt, apellidoPaterno, std::nullopt, QStringLiteral("Ana"),
                  QStringLiteral("Femenino"), std::nullopt, std::nullopt, std::nullopt);
}

TEST(RegisterNames, AppliesNameFormats) {
    struct Case {
        QString nombre;
        NameFormat formato;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("GARCÍA lópez ana"), NameFormat::tipoOracion, QStringLiteral("García López Ana")},
        {QStringLiteral("garcía  lópez"), NameFormat::tipoOracion, QStringLiteral("García  López")},
        {QStringLiteral(" ñandú "), NameFormat::tipoOracion, QStringLiteral(" Ñandú ")},
        {QStringLiteral("o'BRIEN mc"), NameFormat::tipoOracion, QStringLiteral("O'brien Mc")},
        {QString(), NameFormat::tipoOracion, QString()},
        {QStringLiteral("García  lópez ñandú"), NameFormat::mayusculas,
         QStringLiteral("GARCÍA  LÓPEZ ÑANDÚ")},
        // A first letter outside the BMP (Deseret) keeps its surrogate pair whole.
        {QString::fromUtf8("\xF0\x90\x90\xB8"
                           "ab"),
         NameFormat::tipoOracion,
         QString::fromUtf8("\xF0\x90\x90\x90"
                           "ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre.toStdString());
        EXPECT_EQ(applyNameFormat(c.nombre, c.formato), c.expected);
    }
}

TEST(RegisterNames, FormatNamesReadBackAndUnknownTextsAreUpperCase) {
    for (const NameFormat formato : {NameFormat::mayusculas, NameFormat::tipoOracion})
        EXPECT_EQ(nameFormatFromName(nameFormatName(formato)), formato);
    EXPECT_EQ(nameFormatFromName(u"TipoOracion"), NameFormat::mayusculas);
    EXPECT_EQ(nameFormatFromName(u""), NameFormat::mayusculas);
    EXPECT_EQ(nameFormatLabel(NameFormat::mayusculas), QStringLiteral("MAYÚSCULAS"));
    EXPECT_EQ(nameFormatLabel(NameFormat::tipoOracion), QStringLiteral("Tipo oración"));
}

TEST(RegisterNames, SortsByPaternalSurnameInCodeUnitOrderKeepingTies) {
    const QList<Alumno> given = {alumno(QStringLiteral("1"), QStringLiteral("Ávila")),
                                 alumno(QStringLiteral("2"), QStringLiteral("zapata")),
                                 alumno(QStringLiteral("3"), QStringLiteral("Zapata")),
                                 alumno(QStringLiteral("4"), QStringLiteral("Arce")),
                                 alumno(QStringLiteral("5"), QStringLiteral("Arce")),
                                 alumno(QStringLiteral("6"), QStringLiteral("Zúñiga"))};
    QStringList ids;
    for (const Alumno& a : sortedForRegister(given))
        ids.append(a.id());
    // Upper case before lower case; accented letters after "z".
    EXPECT_EQ(ids, QStringList({"4", "5", "3", "6", "2", "1"}));
    EXPECT_TRUE(sortedForRegister({}).isEmpty());
}

} // namespace
} // namespace tavoru

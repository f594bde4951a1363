#include "FieldSheetLayout.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavoru {
namespace {

FieldTrait trait(const QString& nombre, int evidencias) {
    FieldTrait t{RasgoEvaluacion(nombre, QStringLiteral("g"), QStringLiteral("Lenguajes"), nombre, 50), {}};
    for (int i = 0; i < evidencias; ++i)
        t.evidencias.append(Evidencia(nombre + QString::number(i), nombre, QStringLiteral("g"), 1,
                                      QStringLiteral("E"), std::nullopt, QDateTime()));
    return t;
}

TEST(FieldSheetLayout, ColumnsAndWidthsPerDetailLevel) {
    const QString cuarenta(40, QLatin1Char('x'));
    const QString examen = QStringLiteral("Conocimientos Evaluados (Examen)"); // 32 characters
    struct Case {
        const char* name;
        QList<FieldTrait> traits;
        NivelDetalle mode;
        int finalColumn, a, b, metaValueLast;
        QMap<int, int> widths;
    };
    const Case cases[] = {
        // need 355, base 135: 110 more per column; the trait table already fits in 3..4.
        {"a 40-character trait, resumido",
         {trait(cuarenta, 3)},
         NivelDetalle::resumido,
         5,
         3,
         4,
         3,
         {{1, 40}, {2, 280}, {3, 185}, {4, 170}, {5, 60}}},
        // a = b = 3: the trait table shares column 3 and widens it to at least 151.
        {"one short trait, compacto",
         {trait(QStringLiteral("Examen"), 2)},
         NivelDetalle::compacto,
         4,
         3,
         3,
         3,
         {{1, 40}, {2, 280}, {3, 151}, {4, 60}}},
        // The second trait has no evidence yet and still gets one column; its long name widens its
        // block (need 287, base 170: 39 more per column), then a..b grow by half of 287 − 213 each.
        {"detallado",
         {trait(QStringLiteral("Proyectos"), 2), trait(examen, 0)},
         NivelDetalle::detallado,
         10,
         8,
         9,
         7,
         {{1, 40}, {2, 280}, {3, 35}, {4, 35}, {5, 75}, {6, 60}, {7, 74}, {8, 151}, {9, 136}, {10, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldSheetLayout layout = fieldSheetLayout(c.traits, c.mode);
        EXPECT_EQ(layout.finalColumn, c.finalColumn);
        EXPECT_EQ(layout.traitTableFirst, c.a);
        EXPECT_EQ(layout.traitTableLast, c.b);
        EXPECT_EQ(layout.metaValueLast, c.metaValueLast);
        EXPECT_EQ(layout.columnWidths, c.widths);
    }
}

TEST(FieldSheetLayout, BlocksAndRows) {
    const QList<FieldTrait> traits = {trait(QStringLiteral("A"), 2), trait(QStringLiteral("B"), 0),
                                      trait(QStringLiteral("C"), 1), trait(QStringLiteral("D"), 1),
                                      trait(QStringLiteral("E"), 1)};
    const FieldSheetLayout detallado = fieldSheetLayout(traits, NivelDetalle::detallado);
    ASSERT_EQ(detallado.blocks.size(), 5);
    EXPECT_EQ(detallado.blocks.at(0).firstColumn, 3);
    EXPECT_EQ(detallado.blocks.at(0).evidenceColumns, 2);
    EXPECT_EQ(detallado.blocks.at(0).promedioColumn, 5);
    EXPECT_EQ(detallado.blocks.at(0).calfColumn, 6);
    EXPECT_EQ(detallado.blocks.at(1).firstColumn, 7);
    EXPECT_EQ(detallado.blocks.at(1).evidenceColumns, 1);
    // Five traits push the table down: L = n + 2 = 7.
    EXPECT_EQ(detallado.trimestreRow, 9);
    EXPECT_EQ(detallado.headerRow, 11);
    EXPECT_EQ(detallado.firstStudentRow, 13);
    EXPECT_EQ(fieldSheetSummaryRow(detallado, 20), 33);

    const FieldSheetLayout compacto = fieldSheetLayout(traits.mid(0, 1), NivelDetalle::compacto);
    EXPECT_EQ(compacto.blocks.at(0).evidenceColumns, 0);
    EXPECT_EQ(compacto.blocks.at(0).promedioColumn, 3);
    EXPECT_FALSE(compacto.blocks.at(0).calfColumn);
    // Fewer traits keep L at 5.
    EXPECT_EQ(compacto.trimestreRow, 7);
    EXPECT_EQ(compacto.firstStudentRow, 11);

    EXPECT_THROW(fieldSheetLayout({}, NivelDetalle::resumido), std::invalid_argument);
}

TEST(FieldSheetLayout, PorCamposColumns) {
    struct Case {
        int fields;
        int promedio;
        QMap<int, int> widths;
    };
    const Case cases[] = {
        {2, 5, {{1, 40}, {2, 280}, {3, 110}, {4, 110}, {5, 80}, {6, 100}, {7, 150}, {8, 80}}},
        {3, 6, {{1, 40}, {2, 280}, {3, 110}, {4, 110}, {5, 110}, {6, 100}, {7, 150}, {8, 80}}},
        {4, 7, {{1, 40}, {2, 280}, {3, 110}, {4, 110}, {5, 110}, {6, 110}, {7, 80}, {8, 80}}},
        {5, 8, {{1, 40}, {2, 280}, {3, 110}, {4, 110}, {5, 110}, {6, 110}, {7, 110}, {8, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(porCamposPromedioColumn(c.fields), c.promedio);
        EXPECT_EQ(porCamposColumnWidths(c.fields), c.widths);
    }
}

TEST(FieldSheetLayout, NearestAndColours) {
    EXPECT_EQ(nearestPixel(76.5), 77);
    EXPECT_EQ(nearestPixel(-0.5), -1);
    EXPECT_EQ(nearestPixel(37.49), 37);
    EXPECT_EQ(fieldColour(0), QStringLiteral("#9BC2E6"));
    EXPECT_EQ(fieldColour(7), QStringLiteral("#C6E0B4"));
    EXPECT_EQ(fieldColour(8), fieldColour(0));
    EXPECT_EQ(traitColour(5), QStringLiteral("#D9D9D9"));
    EXPECT_EQ(traitColour(6), traitColour(0));
}

} // namespace
} // namespace tavoru

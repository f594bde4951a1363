#include "FieldSheetLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tavoru {

int nearestPixel(double x) {
    return static_cast<int>(std::round(x));
}

QString fieldColour(int fieldIndex) {
    static const char* const colours[] = {"#9BC2E6", "#F4B084", "#FFD966", "#A9D08E",
                                          "#F5B7B1", "#CC99FF", "#8FAADC", "#C6E0B4"};
    return QString::fromLatin1(colours[fieldIndex % 8]);
}

QString traitColour(int traitIndex) {
    static const char* const colours[] = {"#9BC2E6", "#F4B084", "#FFD966", "#A9D08E", "#F5B7B1", "#D9D9D9"};
    return QString::fromLatin1(colours[traitIndex % 6]);
}

namespace {

// The width a heading of this many characters needs.
int neededWidth(qsizetype length) {
    return nearestPixel(8.5 * static_cast<double>(length)) + 15;
}

} // namespace

FieldSheetLayout fieldSheetLayout(const QList<FieldTrait>& traits, NivelDetalle mode) {
    if (traits.isEmpty())
        throw std::invalid_argument("a field sheet needs at least one trait");
    FieldSheetLayout layout;
    QMap<int, int>& widths = layout.columnWidths;

    int column = 3;
    for (const FieldTrait& trait : traits) {
        TraitBlock block;
        block.firstColumn = column;
        if (mode == NivelDetalle::detallado)
            block.evidenceColumns = std::max(1, static_cast<int>(trait.evidencias.size()));
        block.promedioColumn = column + block.evidenceColumns;
        if (mode != NivelDetalle::compacto)
            block.calfColumn = block.promedioColumn + 1;
        column = block.lastColumn() + 1;
        layout.blocks.append(block);
    }
    const int j = column;
    layout.finalColumn = j;
    layout.metaValueLast = std::max(3, j - 3);
    layout.traitTableFirst = std::max(3, j - 2);
    layout.traitTableLast = std::max(3, j - 1);
    const int l = std::max(5, static_cast<int>(traits.size()) + 2);
    layout.trimestreRow = l + 2;
    layout.headerRow = l + 4;
    layout.firstStudentRow = l + 6;

    widths[1] = 40;
    widths[2] = 280;
    widths[j] = 60;
    for (qsizetype i = 0; i < traits.size(); ++i) {
        const TraitBlock& block = layout.blocks.at(i);
        const int need = neededWidth(traits.at(i).rasgo.nombre().size());
        const int base = mode == NivelDetalle::compacto   ? 75
                         : mode == NivelDetalle::resumido ? 135
                                                          : 135 + 35 * block.evidenceColumns;
        const int columns = block.lastColumn() - block.firstColumn + 1;
        const double extra = need > base ? static_cast<double>(need - base) / columns : 0.0;
        for (int c = 0; c < block.evidenceColumns; ++c)
            widths[block.firstColumn + c] = nearestPixel(extra + 35);
        widths[block.promedioColumn] = nearestPixel(extra + 75);
        if (block.calfColumn)
            widths[*block.calfColumn] = nearestPixel(extra + 60);
    }

    // The trait table at the top right must show the longest upper-case trait name.
    int tableWidth = 151;
    for (const FieldTrait& trait : traits)
        tableWidth = std::max(tableWidth, neededWidth(trait.rasgo.nombre().toUpper().size()));
    const int a = layout.traitTableFirst;
    const int b = layout.traitTableLast;
    if (a < b) {
        const int current = widths.value(a) + widths.value(b);
        if (tableWidth > current) {
            const int grow = nearestPixel((tableWidth - current) / 2.0);
            widths[a] += grow;
            widths[b] += grow;
        }
    } else if (widths.value(a) < tableWidth) {
        widths[a] = tableWidth;
    }
    return layout;
}

int fieldSheetSummaryRow(const FieldSheetLayout& layout, int studentCount) {
    return layout.firstStudentRow + studentCount;
}

int porCamposPromedioColumn(int fieldCount) {
    return fieldCount + 3;
}

QMap<int, int> porCamposColumnWidths(int fieldCount) {
    QMap<int, int> widths{{1, 40}, {2, 280}, {6, 100}, {7, 150}, {8, 80}};
    const int promedio = porCamposPromedioColumn(fieldCount);
    widths[promedio] = promedio == 6 ? 100 : 80;
    for (int column = 3; column <= fieldCount + 2; ++column)
        widths[column] = 110;
    return widths;
}

} // namespace tavoru

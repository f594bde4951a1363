#pragma once

#include "FieldGrades.h"
#include "RegisterOptions.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tavoru {

// x to the nearest integer, halves away from zero.
int nearestPixel(double x);

// "#9BC2E6" …: a field's colour by its position (cycling every 8), a trait's by its position in
// its field (cycling every 6).
QString fieldColour(int fieldIndex);
QString traitColour(int traitIndex);

// The columns (from 1) of one trait on a field sheet.
struct TraitBlock {
    int firstColumn = 0;
    int evidenceColumns = 0;       // detallado: the trait's evidences, at least 1; otherwise 0
    int promedioColumn = 0;        // "PROMEDIO"
    std::optional<int> calfColumn; // "CALF.", absent in compacto
    int lastColumn() const { return calfColumn ? *calfColumn : promedioColumn; }
};

struct FieldSheetLayout {
    QList<TraitBlock> blocks;
    int finalColumn = 0;         // J, "CALIF FINAL"
    int metaValueLast = 0;       // the header block's values span 3..max(3, J − 3)
    int traitTableFirst = 0;     // a = J − 2, at least 3
    int traitTableLast = 0;      // b = J − 1, at least 3
    int trimestreRow = 0;        // L + 2, with L = max(5, traits + 2)
    int headerRow = 0;           // L + 4; the table header takes this row and the next
    int firstStudentRow = 0;     // L + 6
    QMap<int, int> columnWidths; // column -> pixels
};

// The layout of a field sheet for its traits (at least one: a field without traits gets no sheet;
// throws std::invalid_argument otherwise) in the resolved detail mode.
FieldSheetLayout fieldSheetLayout(const QList<FieldTrait>& traits, NivelDetalle mode);

// The row after the last student: "EVIDENCIAS" in detallado, "RESUMEN DE RASGOS" otherwise.
int fieldSheetSummaryRow(const FieldSheetLayout& layout, int studentCount);

// The "POR CAMPOS" sheet's "PROMEDIO" column: after the fields, which start at column 3.
int porCamposPromedioColumn(int fieldCount);
// Its column widths. The field box (columns 6–8) shares columns with the student table, so the later
// settings win: the PROMEDIO column, then the field columns.
QMap<int, int> porCamposColumnWidths(int fieldCount);

} // namespace tavoru

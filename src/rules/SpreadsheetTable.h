#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavoru {

// One cell as a spreadsheet shows it. Numbers keep their value, so a birth date stored as a day
// serial can still be read as a date.
struct SpreadsheetCell {
    QString text;                 // the shown text; a number in its shortest form ("12", "0.5")
    std::optional<double> number; // only for numeric cells of a workbook
};

// The cells of one sheet, row by row. rows[i] is the sheet's row i + 1 and cells[j] its column j + 1;
// rows and cells missing from a sparse sheet are empty.
struct SpreadsheetTable {
    QList<QList<SpreadsheetCell>> rows;
    bool date1904 = false; // day serials count from 1904-01-01 (old Mac workbooks), not from 1900
};

} // namespace tavoru

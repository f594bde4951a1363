#pragma once

#include "SpreadsheetTable.h"

#include <QString>
#include <QStringList>

namespace tavoru {

// The cells of a spreadsheet file, or why it could not be read.
struct SpreadsheetFile {
    SpreadsheetTable table;
    QStringList sheetNames; // a workbook's sheets; empty for CSV
    QString sheetName;      // the sheet read; empty for CSV
    QString error;          // Spanish; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads a class list: a workbook (.xlsx, told by its zip signature, so a renamed file still reads)
// or CSV text. `sheetName` chooses a workbook's sheet (the first one when empty); CSV has none, so
// asking for one is an error. An empty file, an old binary .xls and a broken workbook are errors.
SpreadsheetFile readSpreadsheetFile(const QString& path, const QString& sheetName = {});

} // namespace tavoru

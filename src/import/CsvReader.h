#pragma once

#include "SpreadsheetTable.h"

#include <QByteArray>
#include <QString>

namespace tavoru {

// The text of a CSV file: UTF-8 (with or without a byte-order mark) when the bytes are valid UTF-8,
// otherwise Windows-1252, which is what spreadsheet programs on Windows write for "CSV" (it is
// Latin-1 plus a few printable characters in 0x80–0x9F).
QString decodeCsvText(const QByteArray& bytes);

// The field separator of CSV text: the one of ',', ';' and tab found most often outside quotes in
// its first lines; ',' when none is.
QChar detectCsvDelimiter(const QString& text);

// The rows of CSV bytes: decoded, separator detected, quoted fields (with doubled quotes and line
// breaks inside them) unquoted. Every cell is text.
SpreadsheetTable readCsv(const QByteArray& bytes);

} // namespace tavoru

#include "CsvReader.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

QList<QStringList> texts(const SpreadsheetTable& table) {
    QList<QStringList> rows;
    for (const auto& row : table.rows) {
        QStringList cells;
        for (const SpreadsheetCell& cell : row)
            cells.append(cell.text);
        rows.append(cells);
    }
    return rows;
}

TEST(CsvReader, DecodesSplitsAndUnquotes) {
    const struct {
        const char* name;
        QByteArray bytes;
        QList<QStringList> rows;
    } cases[] = {
        {"utf-8 with BOM",
         QByteArray("\xEF\xBB\xBFNOMBRE,CURP\r\nJOSÉ,X\r\n"),
         {{QStringLiteral("NOMBRE"), QStringLiteral("CURP")}, {QStringLiteral("JOSÉ"), QStringLiteral("X")}}},
        {"windows-1252",
         QByteArray("NU\xD1\x45Z;PE\xD1\x41;\x80\x93\n"),
         {{QStringLiteral("NUÑEZ"), QStringLiteral("PEÑA"), QStringLiteral("€“")}}},
        {"quoted separators, quotes and line breaks",
         QByteArray("a,\"b, c\",\"say \"\"hi\"\"\"\n\"x\ny\",,\n"),
         {{QStringLiteral("a"), QStringLiteral("b, c"), QStringLiteral("say \"hi\"")},
          {QStringLiteral("x\ny"), QString(), QString()}}},
        {"semicolons beat commas in quotes",
         QByteArray("\"a,b\";c\n1;2"),
         {{QStringLiteral("a,b"), QStringLiteral("c")}, {QStringLiteral("1"), QStringLiteral("2")}}},
        {"tabs", QByteArray("a\tb\n"), {{QStringLiteral("a"), QStringLiteral("b")}}},
        {"blank lines keep their row",
         QByteArray("a\n\nb\n"),
         {{QStringLiteral("a")}, {}, {QStringLiteral("b")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(readCsv(c.bytes)), c.rows);
    }
}

} // namespace
} // namespace tavoru

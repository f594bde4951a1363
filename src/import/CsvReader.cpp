#include "CsvReader.h"

#include <QStringDecoder>

#include <array>

namespace tavoru {

namespace {

// Windows-1252 in 0x80–0x9F; the five unassigned bytes keep their Latin-1 control code.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = code >= 0x80 && code < 0xA0 ? QChar(kCp1252High[code - 0x80]) : QChar(code);
    }
    return text;
}

// How many lines the separator is guessed from: enough to pass a title above the header.
constexpr int kDelimiterSampleLines = 20;

} // namespace

QString decodeCsvText(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(view);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

QChar detectCsvDelimiter(const QString& text) {
    const std::array<QChar, 3> candidates{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    std::array<int, 3> counts{};
    bool quoted = false;
    int lines = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\n')) {
            if (++lines == kDelimiterSampleLines)
                break;
        } else if (!quoted) {
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                if (c == candidates[i])
                    ++counts[i];
            }
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

SpreadsheetTable readCsv(const QByteArray& bytes) {
    const QString text = decodeCsvText(bytes);
    const QChar delimiter = detectCsvDelimiter(text);
    SpreadsheetTable table;
    QList<SpreadsheetCell> row;
    QString field;
    bool quoted = false;
    bool rowHasContent = false; // a field or separator was seen since the row began
    const auto endField = [&] {
        row.append(SpreadsheetCell{field, std::nullopt});
        field.clear();
    };
    const auto endRow = [&] {
        if (rowHasContent)
            endField();
        table.rows.append(row);
        row.clear();
        rowHasContent = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field.append(c);
            } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field.append(c);
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            rowHasContent = true;
        } else if (c == delimiter) {
            endField();
            rowHasContent = true;
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else if (c != QLatin1Char('\r')) {
            field.append(c);
            rowHasContent = true;
        }
    }
    if (rowHasContent)
        endRow();
    return table;
}

} // namespace tavoru

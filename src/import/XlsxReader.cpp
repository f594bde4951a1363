#include "XlsxReader.h"

#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>
#include <optional>

namespace tavoru {

namespace {

// Entries larger than this are refused: a class list is tiny, and a crafted archive could otherwise
// expand to gigabytes.
constexpr zip_uint64_t kMaxEntrySize = 256ull * 1024 * 1024;

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The bytes of one archive entry; none when it is missing or unreadable.
std::optional<QByteArray> entry(zip_t* archive, const QString& name) {
    const QByteArray path = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, path.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > kMaxEntrySize)
        return std::nullopt;
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive, path.constData(), 0));
    if (!file)
        return std::nullopt;
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    if (zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size))
        return std::nullopt;
    return bytes;
}

bool isElement(const QXmlStreamReader& xml, QLatin1String name) {
    return xml.isStartElement() && xml.name() == name;
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of each run, leaving out phonetic
// guides (<rPh>). The reader stands on the item's start and ends on its end.
QString stringItem(QXmlStreamReader& xml) {
    const QString itemName = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isElement(xml, QLatin1String("rPh"))) {
            ++phonetic;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("rPh")) {
            --phonetic;
        } else if (isElement(xml, QLatin1String("t"))) {
            const QString piece = xml.readElementText();
            if (phonetic == 0)
                text += piece;
        } else if (xml.isEndElement() && xml.name() == itemName) {
            break;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray& bytes) {
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (isElement(xml, QLatin1String("si")))
            strings.append(stringItem(xml));
    }
    return strings;
}

// Zero-based column and row of a reference such as "C7"; none when it is not one.
std::optional<std::pair<int, int>> cellReference(QStringView reference) {
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isUpper(); ++i) {
        column = column * 26 + (reference.at(i).unicode() - 'A' + 1);
        if (column > 16384)
            return std::nullopt;
    }
    bool isNumber = false;
    const int row = reference.sliced(i).toInt(&isNumber);
    if (i == 0 || !isNumber || row < 1 || row > 1048576)
        return std::nullopt;
    return std::pair{column - 1, row - 1};
}

// Fifteen digits, as spreadsheet programs show numbers: 0.1 stays "0.1", an ID number "20123456".
QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

void putCell(SpreadsheetTable& table, int row, int column, SpreadsheetCell cell) {
    if (table.rows.size() <= row)
        table.rows.resize(row + 1);
    QList<SpreadsheetCell>& cells = table.rows[row];
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = std::move(cell);
}

// Reads the cells of a worksheet part into `table`; false when its XML is broken.
bool readSheet(const QByteArray& bytes, const QStringList& strings, SpreadsheetTable& table) {
    QXmlStreamReader xml(bytes);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (isElement(xml, QLatin1String("row"))) {
            bool isNumber = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&isNumber);
            row = isNumber && r >= 1 ? r - 1 : row + 1;
            column = -1;
        } else if (isElement(xml, QLatin1String("c"))) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const auto reference = cellReference(attributes.value(QLatin1String("r")));
            column = reference ? reference->first : column + 1;
            const int cellRow = reference ? reference->second : std::max(row, 0);
            const QString type = attributes.value(QLatin1String("t")).toString();
            SpreadsheetCell cell;
            while (!xml.atEnd()) {
                xml.readNext();
                if (isElement(xml, QLatin1String("v"))) {
                    const QString value = xml.readElementText();
                    if (type == QLatin1String("s")) {
                        bool isNumber = false;
                        const int index = value.toInt(&isNumber);
                        cell.text = isNumber ? strings.value(index) : QString();
                    } else if (type == QLatin1String("b")) {
                        cell.text = value == QLatin1String("1") ? QStringLiteral("VERDADERO")
                                                                : QStringLiteral("FALSO");
                    } else if (type.isEmpty() || type == QLatin1String("n")) {
                        bool isNumber = false;
                        const double number = value.toDouble(&isNumber);
                        if (isNumber) {
                            cell.number = number;
                            cell.text = numberText(number);
                        }
                    } else {
                        cell.text = value; // str (formula text), e (error), d (ISO date)
                    }
                } else if (isElement(xml, QLatin1String("is"))) {
                    cell.text = stringItem(xml);
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            if (!cell.text.isEmpty())
                putCell(table, cellRow, column, std::move(cell));
        }
    }
    return !xml.hasError();
}

struct SheetEntry {
    QString name;
    QString relationId;
};

// The archive path of a relationship target, relative to xl/.
QString partPath(const QString& target) {
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

XlsxReadResult failed(QString error) {
    XlsxReadResult result;
    result.error = std::move(error);
    return result;
}

} // namespace

XlsxReadResult readXlsx(const QByteArray& bytes, const QString& sheetName) {
    const QString notAWorkbook = QStringLiteral("El archivo no es un libro de Excel (.xlsx) válido.");
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The source does not copy the bytes; `bytes` outlives the archive.
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zipError);
    if (!source) {
        zip_error_fini(&zipError);
        return failed(notAWorkbook);
    }
    ZipArchive archive(zip_open_from_source(source, ZIP_RDONLY, &zipError));
    zip_error_fini(&zipError);
    if (!archive) {
        zip_source_free(source);
        return failed(notAWorkbook);
    }

    const std::optional<QByteArray> workbook = entry(archive.get(), QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> relations =
        entry(archive.get(), QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !relations)
        return failed(notAWorkbook);

    XlsxReadResult result;
    QList<SheetEntry> sheets;
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (isElement(xml, QLatin1String("workbookPr"))) {
            const auto date1904 = xml.attributes().value(QLatin1String("date1904"));
            result.table.date1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
        } else if (isElement(xml, QLatin1String("sheet"))) {
            // The relationship id is namespaced ("r:id"); its prefix may differ between writers.
            SheetEntry sheet{xml.attributes().value(QLatin1String("name")).toString(), {}};
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == QLatin1String("id"))
                    sheet.relationId = attribute.value().toString();
            }
            sheets.append(sheet);
            result.sheetNames.append(sheet.name);
        }
    }
    if (xml.hasError() || sheets.isEmpty())
        return failed(notAWorkbook);

    const SheetEntry* chosen = sheetName.isEmpty() ? &sheets.first() : nullptr;
    for (const SheetEntry& sheet : sheets) {
        if (!chosen && sheet.name.compare(sheetName, Qt::CaseInsensitive) == 0)
            chosen = &sheet;
    }
    if (!chosen) {
        result.error = QStringLiteral("El libro no tiene una hoja «%1»; sus hojas son: %2.")
                           .arg(sheetName, result.sheetNames.join(QStringLiteral(", ")));
        return result;
    }
    result.sheetName = chosen->name;

    QString target;
    QXmlStreamReader rels(*relations);
    while (!rels.atEnd()) {
        rels.readNext();
        if (isElement(rels, QLatin1String("Relationship")) &&
            rels.attributes().value(QLatin1String("Id")) == chosen->relationId)
            target = rels.attributes().value(QLatin1String("Target")).toString();
    }
    const std::optional<QByteArray> sheet =
        target.isEmpty() ? std::nullopt : entry(archive.get(), partPath(target));
    if (!sheet)
        return failed(notAWorkbook);
    // A workbook without text cells has no shared strings part.
    const std::optional<QByteArray> strings = entry(archive.get(), QStringLiteral("xl/sharedStrings.xml"));
    if (!readSheet(*sheet, strings ? sharedStrings(*strings) : QStringList(), result.table))
        return failed(QStringLiteral("La hoja «%1» del libro está dañada.").arg(chosen->name));
    return result;
}

} // namespace tavoru

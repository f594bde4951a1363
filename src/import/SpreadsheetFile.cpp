#include "SpreadsheetFile.h"

#include "CsvReader.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace tavoru {

namespace {

// Class lists are a few hundred rows; anything this large is not one.
constexpr qint64 kMaxFileSize = 64ll * 1024 * 1024;

SpreadsheetFile failed(QString error) {
    SpreadsheetFile file;
    file.error = std::move(error);
    return file;
}

} // namespace

SpreadsheetFile readSpreadsheetFile(const QString& path, const QString& sheetName) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileSize)
        return failed(
            QStringLiteral("El archivo %1 es demasiado grande para una lista de alumnos.").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("No se pudo leer el archivo %1: %2").arg(path, file.errorString()));
    if (bytes.trimmed().isEmpty())
        return failed(QStringLiteral("El archivo %1 está vacío.").arg(path));

    const QString suffix = QFileInfo(path).suffix().toLower();
    if (bytes.startsWith("PK\x03\x04") || suffix == QLatin1String("xlsx")) {
        XlsxReadResult workbook = readXlsx(bytes, sheetName);
        SpreadsheetFile result;
        result.table = std::move(workbook.table);
        result.sheetNames = workbook.sheetNames;
        result.sheetName = workbook.sheetName;
        result.error = workbook.error;
        return result;
    }
    // The old binary format starts with the OLE2 compound-file signature.
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || suffix == QLatin1String("xls"))
        return failed(QStringLiteral("El formato .xls antiguo no se puede leer; guarda la lista como .xlsx o "
                                     ".csv y vuelve a intentarlo."));
    if (!sheetName.isEmpty())
        return failed(
            QStringLiteral("Un archivo CSV no tiene hojas; no se puede elegir la hoja «%1».").arg(sheetName));
    SpreadsheetFile result;
    result.table = readCsv(bytes);
    return result;
}

} // namespace tavoru

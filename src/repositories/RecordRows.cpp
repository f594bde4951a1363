#include "RecordRows.h"

#include "Diagnostics.h"
#include "RecordKinds.h"

namespace tavoru {

namespace detail {

namespace {

// Why `text` was not stored as records of the kind of `key`.
QString reasonNotRecords(const QString& key, const QByteArray& text) {
    const RecordKind* kind = recordKindOf(key);
    try {
        const JsonDocument document = JsonDocument::parse(text);
        document.forEachObject([&](const JsonObject& object) { kind->columnsOf(object); });
    } catch (const RecordFormatError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no se pudo guardar como registros");
}

} // namespace

std::optional<UnusableText> unusableTextOf(const KeyValueStore& store, const QString& key) {
    if (store.content(key) != KeyContent::Value)
        return std::nullopt;
    const std::optional<StoreValue> stored = store.value(key);
    if (!stored)
        return std::nullopt;
    if (const bool* flag = std::get_if<bool>(&*stored))
        return UnusableText{*flag ? "true" : "false", QStringLiteral("no es un texto")};
    if (const qint64* number = std::get_if<qint64>(&*stored))
        return UnusableText{QByteArray::number(*number), QStringLiteral("no es un texto")};
    const QByteArray& text = std::get<QByteArray>(*stored);
    if (text.isEmpty())
        return UnusableText{{}, QStringLiteral("documento vacío")};
    return UnusableText{text, reasonNotRecords(key, text)};
}

QString describeUnreadable(const QString& key, const QString& reason) {
    return QStringLiteral("El documento \"%1\" no se puede leer: %2").arg(key, reason);
}

void setAsideUnreadable(WriteBatch& batch, const QString& key, const QByteArray& text, const QString& reason,
                        const QString& part) {
    const QString sideKey = setAsideKeyFor(key, part);
    batch.setText(sideKey, text);
    reportWarning(describeUnreadable(key, reason) +
                  QStringLiteral(". Se guardó una copia en \"%1\" antes de reemplazarlo.").arg(sideKey));
}

void setAsideRows(KeyValueStore& store, const QString& key, const QList<StoredRecord>& rows,
                  const QStringList& reasons) {
    if (rows.isEmpty())
        return;
    WriteBatch batch;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString position = QString::number(rows.at(i).position);
        const QString sideKey = setAsideKeyFor(key, position);
        batch.setText(sideKey, rows.at(i).json).removeRecord(key, rows.at(i).position);
        reportWarning(
            QStringLiteral("Un registro de \"%1\" (posición %2) no se puede leer: %3. Se apartó en \"%4\".")
                .arg(key, position, reasons.at(i), sideKey));
    }
    store.write(batch);
}

} // namespace detail

} // namespace tavoru

#include "BackupService.h"

#include "BoundedFile.h"
#include "Diagnostics.h"
#include "JsonWriter.h"
#include "PrivateFiles.h"
#include "RecordKinds.h"

#include <QHash>
#include <QSet>

#include <simdjson.h>

#include <new>

namespace tavoru {

namespace {

constexpr std::string_view kTypeText = "texto";
constexpr std::string_view kTypeBool = "booleano";
constexpr std::string_view kTypeInt = "entero";

QString fromView(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString quoted(std::string_view utf8) {
    return QLatin1Char('"') + fromView(utf8) + QLatin1Char('"');
}

[[noreturn]] void reject(const QString& message) {
    throw BackupError(message);
}

// The fields of `object`, each checked to be one of `required` and to appear once; `where` names the
// object in messages ("el respaldo", "la entrada 3").
QHash<QString, simdjson::dom::element> fieldsOf(simdjson::dom::object object,
                                                std::initializer_list<std::string_view> required,
                                                const QString& where) {
    QHash<QString, simdjson::dom::element> fields;
    for (simdjson::dom::key_value_pair field : object) {
        if (std::find(required.begin(), required.end(), field.key) == required.end())
            reject(QStringLiteral("Campo desconocido %1 en %2.").arg(quoted(field.key), where));
        const QString name = fromView(field.key);
        if (fields.contains(name))
            reject(QStringLiteral("El campo %1 aparece más de una vez en %2.").arg(quoted(field.key), where));
        fields.insert(name, field.value);
    }
    for (std::string_view name : required) {
        if (!fields.contains(fromView(name)))
            reject(QStringLiteral("Falta el campo %1 en %2.").arg(quoted(name), where));
    }
    return fields;
}

StoreValue entryValue(simdjson::dom::element type, simdjson::dom::element value, const QString& key,
                      int index) {
    std::string_view typeName;
    if (type.get_string().get(typeName) != simdjson::SUCCESS ||
        (typeName != kTypeText && typeName != kTypeBool && typeName != kTypeInt)) {
        reject(QStringLiteral("La entrada %1 (clave \"%2\") tiene un tipo no válido; se esperaba \"texto\", "
                              "\"booleano\" o \"entero\".")
                   .arg(index)
                   .arg(key));
    }
    const auto mismatch = [&] {
        reject(QStringLiteral("El valor de la clave \"%1\" no corresponde a su tipo \"%2\".")
                   .arg(key, fromView(typeName)));
    };
    if (typeName == kTypeText) {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            mismatch();
        return QByteArray(text.data(), qsizetype(text.size()));
    }
    if (typeName == kTypeBool) {
        bool flag = false;
        if (value.get_bool().get(flag) != simdjson::SUCCESS)
            mismatch();
        return flag;
    }
    // Only a JSON integer in range: 1.0 or 1e3 are not accepted as integers.
    int64_t number = 0;
    if (value.type() != simdjson::dom::element_type::INT64 ||
        value.get_int64().get(number) != simdjson::SUCCESS)
        mismatch();
    return qint64(number);
}

// Every record of every record document must read as its kind: restoring a list with one record
// that does not would hide the whole list from the screens. Text under a record key that is not a
// JSON array at all is what a store holds before its repository sets such text aside; it is
// restored as it is, so a restore point of that store still restores.
void checkRecords(const BackupContents& contents) {
    for (const BackupEntry& entry : contents.entries) {
        const RecordKind* kind = recordKindOf(entry.key);
        const auto* text = std::get_if<QByteArray>(&entry.value);
        if (!kind || !text)
            continue;
        forEachRecordElement(*kind, *text, [&entry](const RecordElement& element) {
            if (!element.columns)
                reject(QStringLiteral("El respaldo tiene un registro dañado en «%1», posición %2: %3")
                           .arg(entry.key)
                           .arg(element.index + 1)
                           .arg(element.problem));
        });
    }
}

[[noreturn]] void failToRead(const QString& filePath, const QString& reason) {
    throw BackupError(QStringLiteral("No se pudo leer el respaldo %1: %2").arg(filePath, reason));
}

QString readProblem(const BoundedFileRead& read) {
    switch (read.problem) {
    case BoundedFileRead::Problem::NotRegular:
        return QStringLiteral("no es un archivo común.");
    case BoundedFileRead::Problem::TooLarge:
        return QStringLiteral("pesa más de %1 MB, más de lo que ocupa un respaldo de Tavoru.")
            .arg(BackupService::kMaxFileBytes / (1024 * 1024));
    case BoundedFileRead::Problem::CannotOpen:
        return QStringLiteral("no existe o no se puede abrir.");
    case BoundedFileRead::Problem::ReadFailed:
    case BoundedFileRead::Problem::None:
        break;
    }
    return QStringLiteral("falló la lectura del archivo.");
}

QByteArray writeBackup(const KeyValueStore& store, const QDateTime& created, int& keyCount) {
    using Self = BackupService;
    QByteArray out;
    JsonWriter header(out);
    header.beginObject()
        .key("formato")
        .value(Self::kFormat)
        .key("version")
        .value(Self::kVersion)
        .key("creado")
        .value(created.toOffsetFromUtc(created.offsetFromUtc()).toString(Qt::ISODateWithMs))
        .key("claves");
    out.append('[');

    keyCount = 0;
    // One snapshot, so a backup taken while the program writes never mixes two moments.
    for (const auto& [key, value] : store.documentEntries()) {
        QByteArray line;
        JsonWriter entry(line);
        entry.beginObject().key("clave").value(key).key("tipo");
        if (const auto* text = std::get_if<QByteArray>(&value)) {
            // A text that is not UTF-8 would make a file that no JSON reader, ours included, accepts.
            if (!simdjson::validate_utf8(text->constData(), std::size_t(text->size())))
                throw BackupError(
                    QStringLiteral(
                        "El valor de la clave \"%1\" no es texto UTF-8 válido; no se creó el respaldo.")
                        .arg(key));
            entry.value(kTypeText).key("valor").value(
                std::string_view(text->constData(), std::size_t(text->size())));
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            entry.value(kTypeBool).key("valor").value(*flag);
        } else {
            entry.value(kTypeInt).key("valor").value(std::get<qint64>(value));
        }
        entry.endObject();
        out.append(keyCount == 0 ? "\n" : ",\n");
        out.append(line);
        ++keyCount;
    }
    out.append("\n]}\n");
    return out;
}

} // namespace

QByteArray BackupService::serialize(const KeyValueStore& store, const QDateTime& created) {
    int keyCount = 0;
    return writeBackup(store, created, keyCount);
}

BackupContents BackupService::parse(const QByteArray& text) {
    // Tolerate the byte-order mark some editors add to UTF-8 files.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;

    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (const auto error = parser.parse(body.constData(), std::size_t(body.size())).get(root)) {
        if (error == simdjson::UTF8_ERROR)
            reject(QStringLiteral("El archivo no es texto UTF-8 válido."));
        if (error == simdjson::MEMALLOC)
            reject(QStringLiteral("No hay memoria suficiente para revisar el respaldo."));
        reject(QStringLiteral("El archivo no es un respaldo de Tavoru: no contiene JSON válido."));
    }
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS)
        reject(QStringLiteral("El archivo no es un respaldo de Tavoru: se esperaba un objeto JSON."));

    // The marker first, so any other JSON file gets the plain "not a backup" answer.
    simdjson::dom::element marker;
    std::string_view format;
    if (object.at_key("formato").get(marker) != simdjson::SUCCESS ||
        marker.get_string().get(format) != simdjson::SUCCESS || format != kFormat)
        reject(QStringLiteral(
            "El archivo no es un respaldo de Tavoru (falta \"formato\": \"tavoru-respaldo\")."));

    // Then the version: a later version may have other fields, and deserves its own answer.
    simdjson::dom::element versionField;
    int64_t version = 0;
    if (object.at_key("version").get(versionField) != simdjson::SUCCESS ||
        versionField.type() != simdjson::dom::element_type::INT64 ||
        versionField.get_int64().get(version) != simdjson::SUCCESS)
        reject(QStringLiteral("Falta la versión del respaldo o no es un número entero."));
    if (version != kVersion)
        reject(QStringLiteral("La versión %1 del respaldo no es compatible; se admite la versión %2.")
                   .arg(version)
                   .arg(kVersion));

    const auto fields =
        fieldsOf(object, {"formato", "version", "creado", "claves"}, QStringLiteral("el respaldo"));

    BackupContents contents;
    std::string_view created;
    if (fields.value(QStringLiteral("creado")).get_string().get(created) == simdjson::SUCCESS)
        contents.created = QDateTime::fromString(fromView(created), Qt::ISODateWithMs);
    if (!contents.created.isValid())
        reject(QStringLiteral(
            "La fecha de creación del respaldo (\"creado\") no es una fecha y hora ISO-8601."));

    simdjson::dom::array entries;
    if (fields.value(QStringLiteral("claves")).get_array().get(entries) != simdjson::SUCCESS)
        reject(QStringLiteral("El campo \"claves\" del respaldo no es una lista."));

    QHash<QString, int> seen; // key -> entry number
    contents.entries.reserve(entries.size());
    int index = 0;
    for (simdjson::dom::element element : entries) {
        ++index;
        simdjson::dom::object entry;
        if (element.get_object().get(entry) != simdjson::SUCCESS)
            reject(QStringLiteral("La entrada %1 de \"claves\" no es un objeto.").arg(index));
        const auto entryFields =
            fieldsOf(entry, {"clave", "tipo", "valor"}, QStringLiteral("la entrada %1").arg(index));

        std::string_view keyView;
        if (entryFields.value(QStringLiteral("clave")).get_string().get(keyView) != simdjson::SUCCESS)
            reject(QStringLiteral("La clave de la entrada %1 no es texto.").arg(index));
        if (keyView.empty())
            reject(QStringLiteral("La entrada %1 tiene una clave vacía.").arg(index));
        const QString key = fromView(keyView);
        if (const auto previous = seen.constFind(key); previous != seen.constEnd())
            reject(QStringLiteral("La clave \"%1\" aparece más de una vez (entradas %2 y %3).")
                       .arg(key)
                       .arg(*previous)
                       .arg(index));
        seen.insert(key, index);

        contents.entries.push_back({key, entryValue(entryFields.value(QStringLiteral("tipo")),
                                                    entryFields.value(QStringLiteral("valor")), key, index)});
    }
    checkRecords(contents);
    return contents;
}

int BackupService::createBackup(const KeyValueStore& store, const QString& filePath,
                                const QDateTime& created) {
    int keyCount = 0;
    const QByteArray text = writeBackup(store, created, keyCount);
    // A backup holds the same minors' data as the store: readable by the user alone.
    QString error;
    if (!writePrivateFile(filePath, text, &error)) {
        reportWarning(QStringLiteral("No se pudo escribir el respaldo en %1: %2").arg(filePath, error));
        throw BackupError(
            QStringLiteral("No se pudo escribir el respaldo en %1: revisa que la carpeta exista, "
                           "que se pueda escribir en ella y que haya espacio libre.")
                .arg(filePath));
    }
    return keyCount;
}

BackupContents BackupService::readFile(const QString& filePath) {
    try {
        const BoundedFileRead read = readRegularFile(filePath, kMaxFileBytes);
        if (!read.ok()) {
            if (!read.systemError.isEmpty())
                reportWarning(
                    QStringLiteral("No se pudo leer el respaldo %1: %2").arg(filePath, read.systemError));
            failToRead(filePath, readProblem(read));
        }
        return parse(read.bytes);
    } catch (const std::bad_alloc&) {
        failToRead(filePath, QStringLiteral("no hay memoria suficiente para revisarlo."));
    }
}

BackupSummary BackupService::summarize(const BackupContents& contents) {
    BackupSummary summary;
    summary.created = contents.created;
    simdjson::dom::parser parser;
    const auto liveRecords = [&parser](const QByteArray& text) {
        simdjson::dom::array records;
        if (parser.parse(text.constData(), std::size_t(text.size())).get_array().get(records) !=
            simdjson::SUCCESS)
            return 0;
        int count = 0;
        for (simdjson::dom::element element : records) {
            simdjson::dom::object record;
            if (element.get_object().get(record) != simdjson::SUCCESS)
                continue;
            bool deleted = false;
            if (record.at_key("isDeleted").get_bool().get(deleted) != simdjson::SUCCESS || !deleted)
                ++count;
        }
        return count;
    };
    for (const BackupEntry& entry : contents.entries) {
        const auto* text = std::get_if<QByteArray>(&entry.value);
        if (!text)
            continue;
        if (entry.key == recordkinds::centros().key)
            summary.escuelas = liveRecords(*text);
        else if (entry.key == recordkinds::grupos().key)
            summary.grupos = liveRecords(*text);
        else if (entry.key == recordkinds::alumnos().key)
            summary.alumnos = liveRecords(*text);
    }
    return summary;
}

int BackupService::restoreBackup(KeyValueStore& store, const QString& filePath) {
    const BackupContents contents = readFile(filePath);
    restoreContents(store, contents);
    return int(contents.entries.size());
}

namespace {

// Whether a record of `kind` goes to the cloud: every one but the administrator's state calendars.
bool goesToTheCloud(const RecordKind& kind, const QByteArray& json) {
    if (kind.sync != SyncRule::SchoolCalendars)
        return true;
    simdjson::dom::parser parser;
    simdjson::dom::object record;
    if (parser.parse(json.constData(), std::size_t(json.size())).get_object().get(record) !=
        simdjson::SUCCESS)
        return false;
    for (const char* key : {"centro_trabajo_id", "centroTrabajoId"}) {
        std::string_view school;
        if (record.at_key(key).get_string().get(school) == simdjson::SUCCESS && !school.empty())
            return true;
    }
    return false;
}

} // namespace

qsizetype BackupService::recordsNotIn(const KeyValueStore& store, const BackupContents& contents) {
    QHash<const RecordKind*, QSet<QString>> restored;
    for (const BackupEntry& entry : contents.entries) {
        const RecordKind* kind = recordKindOf(entry.key);
        const auto* text = std::get_if<QByteArray>(&entry.value);
        if (!kind || !text)
            continue;
        QSet<QString>& ids = restored[kind];
        forEachRecordElement(*kind, *text, [&ids](const RecordElement& element) {
            if (element.columns)
                ids.insert(element.columns->id);
        });
    }
    qsizetype missing = 0;
    for (const QString& key : store.keys()) {
        const RecordKind* kind = recordKindOf(key);
        if (!kind)
            continue;
        const QSet<QString> ids = restored.value(kind);
        for (const StoredRecord& record : store.records(key)) {
            if (!ids.contains(record.id) && goesToTheCloud(*kind, record.json))
                ++missing;
        }
    }
    return missing;
}

void BackupService::restoreContents(KeyValueStore& store, const BackupContents& contents,
                                    CloudRemovals removals) {
    WriteBatch batch;
    batch.clearAll();
    batch.track(removals == CloudRemovals::RemoveFromCloud ? ChangeTracking::Edits
                                                           : ChangeTracking::RemovalsStayInCloud);
    for (const BackupEntry& entry : contents.entries)
        batch.putDocument(entry.key, entry.value);
    try {
        store.write(batch);
    } catch (const StoreError& error) {
        // The store's own text (SQLite's, in English) is for the log.
        reportWarning(
            QStringLiteral("No se pudo restaurar el respaldo: %1").arg(QString::fromUtf8(error.what())));
        throw BackupError(
            QStringLiteral("No se pudo restaurar el respaldo: el almacén local no aceptó los cambios "
                           "(¿otro programa lo está usando?); no se cambió nada."));
    } catch (const std::bad_alloc&) {
        throw BackupError(QStringLiteral(
            "No se pudo restaurar el respaldo: no hay memoria suficiente; no se cambió nada."));
    }
}

} // namespace tavoru

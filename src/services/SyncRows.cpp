/*
 * Converts records between the JSON stored on this computer and the rows exchanged with the
 * backend. Each object is flattened into an ordered list of key and raw value texts, edited there
 * by dropping, setting or renaming keys, and joined back into text, so a value is never decoded
 * and re-encoded on its way through. Downloads pass through toLocalRows or toCloudRows, whose
 * output already has local key names; groupRasgos relies on that, because it looks for grupoId
 * only. Pushes take the opposite route through toPushRows. No state is kept between calls.
 */
#include "SyncRows.h"

#include "Diagnostics.h"
#include "IsoDate.h"
#include "JsonArraySpans.h"
#include "JsonReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <array>

namespace tavoru::syncrows {

namespace {

using Field = std::pair<QByteArray, QByteArray>; // key, value as JSON text

// Keys absent from this table pass through under the same name in both directions, so a field
// spelled differently on the two sides needs a pair here. No name appears on both sides of the
// table, so a renamed key is never picked up again by a later pair and the order of the pairs
// doesn't matter.
constexpr std::array<std::pair<const char*, const char*>, 14> kLocalToColumn = {{
    {"isDeleted", "is_deleted"},
    {"centroTrabajoId", "centro_trabajo_id"},
    {"grupoId", "grupo_id"},
    {"alumnoId", "alumno_id"},
    {"evidenciaId", "evidencia_id"},
    {"rasgoId", "rasgo_id"},
    {"campoFormativo", "campo_formativo"},
    {"apellidoPaterno", "apellido_paterno"},
    {"apellidoMaterno", "apellido_materno"},
    {"grupoLetra", "grupo_letra"},
    {"cicloEscolar", "ciclo_escolar"},
    {"fechaCreacion", "fecha_creacion"},
    {"deletedAt", "deleted_at"},
    {"fechaModificacion", "fecha_modificacion"},
}};

QList<Field> fieldsOf(const JsonObject& object) {
    QList<Field> fields;
    // The key arrives as a view and is copied into its own QByteArray, so the list doesn't depend
    // on the parsed object's memory for its keys.
    object.forEachField([&](std::string_view key, const QByteArray& value) {
        fields.append({QByteArray(key.data(), qsizetype(key.size())), value});
    });
    return fields;
}

qsizetype indexOf(const QList<Field>& fields, const QByteArray& key) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).first == key)
            return i;
    }
    return -1;
}

// Replacing in place keeps the key's position and avoids writing the same key twice; a new key
// goes to the end.
void set(QList<Field>& fields, const QByteArray& key, const QByteArray& value) {
    const qsizetype at = indexOf(fields, key);
    if (at >= 0)
        fields[at].second = value;
    else
        fields.append({key, value});
}

// Moves the value of each present source key to its target key.
void rename(QList<Field>& fields, bool toColumns) {
    for (const auto& [local, column] : kLocalToColumn) {
        const QByteArray from(toColumns ? local : column);
        const QByteArray to(toColumns ? column : local);
        const qsizetype at = indexOf(fields, from);
        if (at < 0)
            continue;
        // The pair is taken out before the target is set, so the value lands at the end or
        // overwrites a target already present. With toColumns, {"grupoId":"a","id":"1"} becomes
        // {"id":"1","grupo_id":"a"}; if both spellings were there, the value under the source key
        // wins.
        const QByteArray value = fields.takeAt(at).second;
        set(fields, to, value);
    }
}

QByteArray objectOf(const QList<Field>& fields) {
    QByteArray out("{");
    for (const Field& field : fields) {
        // The opening brace is one character, so a longer text means a field has already been
        // written and a comma is due. No fields give {}.
        if (out.size() > 1)
            out.append(',');
        out.append('"').append(field.first).append("\":").append(field.second);
    }
    return out.append('}');
}

// A JSON string value with at least one character; null, other types and "" are not.
bool isNonEmptyText(const std::optional<QByteArray>& json) {
    // Works on raw JSON text, quotes included: "" is 2 characters and fails, "a" is 3 and passes,
    // while null is long enough but lacks the opening quote.
    return json && json->size() > 2 && json->startsWith('"');
}

// Decodes a raw JSON string, escapes included, by wrapping it as the member v of a small object
// and letting the parser read it. The argument must still have its quotes.
QString textOf(const QByteArray& jsonString) {
    const JsonDocument document = JsonDocument::parse("{\"v\":" + jsonString + "}");
    return document.object().requiredString("v");
}

// A backend row as a stored record: without the backend's own columns, with local key names.
QByteArray localRecordOf(const JsonObject& object) {
    QList<Field> fields = fieldsOf(object);
    fields.removeIf([](const Field& f) {
        return f.first == "user_id" || f.first == "updated_at" || f.first == "seq" ||
               f.first == "edit_clock" || f.first == "change_seq" || f.first == "removed";
    });
    rename(fields, false);
    return objectOf(fields);
}

} // namespace

QList<QByteArray> toLocalRows(const QByteArray& backendRows) {
    QList<QByteArray> rows;
    const bool isArray = forEachArrayElement(backendRows, [&rows](qsizetype index, TextSpan,
                                                                  const JsonObject* object) {
        if (!object) {
            // Nothing of a record to keep; the other rows still come down.
            reportWarning(QStringLiteral(
                              "Una fila descargada de la nube (posición %1) no es un objeto JSON; se omitió.")
                              .arg(index + 1));
            return;
        }
        // Compared as raw JSON text, so only the literal true marks a tombstone; a missing member,
        // null or the string "true" leaves the row in.
        if (object->rawValue("removed") == std::optional<QByteArray>("true"))
            return;
        rows.append(localRecordOf(*object));
    });
    if (!isArray)
        throw RecordFormatError("la respuesta de la nube no es una lista JSON");
    return rows;
}

QList<CloudRow> toCloudRows(const QByteArray& backendRows) {
    QList<CloudRow> rows;
    const bool isArray = forEachArrayElement(backendRows, [&rows](qsizetype index, TextSpan,
                                                                  const JsonObject* object) {
        // A null object yields no id and so leaves through the check below, which is what makes
        // the later uses of object valid.
        const std::optional<QByteArray> id = object ? object->rawValue("id") : std::nullopt;
        if (!isNonEmptyText(id)) {
            reportWarning(QStringLiteral("Una fila recibida de la nube (posición %1) no tiene id; se omitió.")
                              .arg(index + 1));
            return;
        }
        CloudRow row;
        row.id = textOf(*id);
        if (const std::optional<QByteArray> grupo = object->rawValue("grupo_id"); isNonEmptyText(grupo))
            row.grupoId = textOf(*grupo);
        // The sync columns are read from the backend object because localRecordOf strips them from
        // the stored text. A missing value, or one such as null that toLongLong can't read,
        // becomes 0. Unlike toLocalRows, tombstones are kept here, flagged by removed.
        row.clock = object->rawValue("edit_clock").value_or("0").toLongLong();
        row.changeSeq = object->rawValue("change_seq").value_or("0").toLongLong();
        row.removed = object->rawValue("removed") == std::optional<QByteArray>("true");
        row.json = localRecordOf(*object);
        rows.append(std::move(row));
    });
    if (!isArray)
        throw RecordFormatError("la respuesta de la nube no es una lista JSON");
    return rows;
}

// Equal bytes settle it without parsing. Otherwise both sides are brought to column names, nulls
// are dropped and the objects compared, so {"grupoId":"a","x":null} equals {"grupo_id":"a"}.
bool sameRecord(const QByteArray& a, const QByteArray& b) {
    if (a == b)
        return true;
    // Compared as the backend holds them: a calendar's school reference is one column under either name.
    const auto valuesOf = [](const QByteArray& text) {
        QList<Field> fields;
        try {
            fields = fieldsOf(JsonDocument::parse(text).object());
        } catch (const RecordFormatError&) {
            // An unreadable text becomes an empty object, and the check on left below refuses
            // empty ones, so two different unreadable texts never count as the same record.
            return QJsonObject();
        }
        rename(fields, true);
        QJsonObject object = QJsonDocument::fromJson(objectOf(fields)).object();
        for (auto it = object.begin(); it != object.end();)
            it = it->isNull() ? object.erase(it) : it + 1;
        return object;
    };
    const QJsonObject left = valuesOf(a);
    return !left.isEmpty() && left == valuesOf(b);
}

QByteArray toPushRows(const QList<PushedRecord>& records) {
    QList<QByteArray> rows;
    for (const PushedRecord& record : records) {
        const JsonDocument document = JsonDocument::parse(record.json);
        QList<Field> fields = fieldsOf(document.object());
        // The clock and tombstone flag set next come from the PushedRecord and override members of
        // the same name in the stored text.
        fields.removeIf([](const Field& f) { return f.first == "user_id" || f.first == "updated_at"; });
        set(fields, "edit_clock", QByteArray::number(record.clock));
        set(fields, "removed", record.removed ? "true" : "false");
        rename(fields, true);
        rows.append(objectOf(fields));
    }
    return arrayOf(rows);
}

// The texts are joined as they are, without parsing, so each must already be valid JSON. An empty
// list gives [].
QByteArray arrayOf(const QList<QByteArray>& objects) {
    QByteArray out("[");
    for (const QByteArray& object : objects) {
        if (out.size() > 1)
            out.append(',');
        out.append(object);
    }
    return out.append(']');
}

namespace {

struct CalendarRow {
    QByteArray json;
    QString id;
    bool isSchool = false;
};

// Keeps the original text beside the two facts the merge needs. An id that isn't a JSON string
// leaves row.id empty.
CalendarRow calendarRow(const QByteArray& json) {
    const JsonDocument document = JsonDocument::parse(json);
    const JsonObject object = document.object();
    CalendarRow row{json, {}, false};
    const auto id = object.rawValue("id");
    if (id && id->startsWith('"'))
        row.id = textOf(*id);
    // Either spelling marks a school calendar, so the row may be in column or local form. Any
    // value other than null counts.
    for (std::string_view key : {"centro_trabajo_id", "centroTrabajoId"}) {
        const auto school = object.rawValue(key);
        if (school && *school != "null")
            row.isSchool = true;
    }
    return row;
}

} // namespace

QByteArray mergeCalendarios(const QList<QByteArray>& downloaded, const std::optional<QByteArray>& localText) {
    QList<CalendarRow> local;
    if (localText && !localText->isEmpty()) {
        try {
            const JsonDocument document = JsonDocument::parse(*localText);
            document.forEachObject(
                [&](const JsonObject& object) { local.append(calendarRow(object.toJson())); });
        } catch (const RecordFormatError&) {
            // Rows read before the failure are dropped too, so a local document counts whole or
            // not at all.
            local.clear();
        }
    }
    QSet<QString> localSchoolIds;
    for (const CalendarRow& row : local) {
        if (row.isSchool)
            localSchoolIds.insert(row.id);
    }
    // With state A and schools B and C downloaded, and state D and school B' (same id as B) stored
    // locally, the result is A, C, B'. D is dropped because local state calendars aren't carried
    // over, and local school calendars come last.
    QList<QByteArray> merged;
    for (const QByteArray& json : downloaded) {
        const CalendarRow row = calendarRow(json);
        if (!row.isSchool || !localSchoolIds.contains(row.id))
            merged.append(row.json);
    }
    for (const CalendarRow& row : local) {
        if (row.isSchool)
            merged.append(row.json);
    }
    return arrayOf(merged);
}

// Rows for groups g2, g1, g2 give g2 with the first and third rows, then g1 with the second. A
// list searched in sequence is used because a hash would lose the order of first appearance.
QList<std::pair<QString, QByteArray>> groupRasgos(const QList<QByteArray>& rows) {
    QList<std::pair<QString, QList<QByteArray>>> groups;
    for (const QByteArray& json : rows) {
        const JsonDocument document = JsonDocument::parse(json);
        const JsonObject object = document.object();
        const auto grupo = object.rawValue("grupoId");
        if (!isNonEmptyText(grupo)) {
            // Traits are kept one document per group: without one, the row has no place.
            const auto id = object.rawValue("id");
            reportWarning(QStringLiteral("Un rasgo descargado de la nube (id %1) no tiene grupo; se omitió.")
                              .arg(QString::fromUtf8(id.value_or("desconocido"))));
            continue;
        }
        const QString grupoId = textOf(*grupo);
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == grupoId; });
        if (it == groups.end()) {
            groups.append({grupoId, {}});
            // Appending can move the list's storage and invalidate the old iterator, so it is
            // taken again from the end.
            it = groups.end() - 1;
        }
        it->second.append(json);
    }
    QList<std::pair<QString, QByteArray>> result;
    for (const auto& [grupoId, groupRows] : groups)
        result.append({grupoId, arrayOf(groupRows)});
    return result;
}

} // namespace tavoru::syncrows

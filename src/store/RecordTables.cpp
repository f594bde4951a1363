#include "RecordTables.h"

#include "IsoDate.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "SqliteStatement.h"

namespace tavoru {

namespace {

// Spare bytes after an assembled document: simdjson reads up to 64 bytes past the end of its input.
constexpr qsizetype kTextPadding = 64;

QByteArray sql(const RecordKind& kind, const char* pattern) {
    return QByteArray(pattern).replace("%t", kind.table);
}

// Stores a record at its position; a row whose text is the same is left untouched.
QByteArray upsertSql(const RecordKind& kind) {
    return sql(
        kind,
        "INSERT INTO %t (doc, pos, id, grupo, evidencia, fecha, json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
        "ON CONFLICT (doc, pos) DO UPDATE SET id = excluded.id, grupo = excluded.grupo, "
        "evidencia = excluded.evidencia, fecha = excluded.fecha, json = excluded.json "
        "WHERE json IS NOT excluded.json");
}

// A list bound as one JSON parameter: no limit on its length and one prepared statement for any.
QByteArray jsonTextArray(const QStringList& texts) {
    QByteArray list;
    JsonWriter writer(list);
    writer.beginArray();
    for (const QString& text : texts)
        writer.value(text);
    writer.endArray();
    return list;
}

// The form the date column holds.
// Binds the document's name as ?1; SQLite keeps its own copy.
void bindDocument(sqlite3_stmt* prepared, const QString& doc) {
    const QByteArray utf8 = doc.toUtf8();
    sqlite3_bind_text64(prepared, 1, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

QByteArray isoDay(QDate day) {
    return formatIsoDate(day).toUtf8();
}

} // namespace

RecordTables::RecordTables(sqlite3* db, ChangeLog& changes, std::function<void(const QString&)> fail)
    : m_db(db)
    , m_changes(changes)
    , m_fail(fail)
    , m_statements(db, std::move(fail)) {}

RecordTables::~RecordTables() = default;

sqlite3_stmt* RecordTables::statement(const QByteArray& text) const {
    return m_statements.get(text);
}

void RecordTables::run(const QByteArray& text) {
    sqlite3_stmt* prepared = statement(text);
    StatementReset reset{prepared};
    if (sqlite3_step(prepared) != SQLITE_DONE)
        m_fail(QStringLiteral("Error del almacén local"));
}

void RecordTables::createSchema() {
    for (const RecordKind& kind : allRecordKinds()) {
        // Positions keep the order of the document's list; a record's columns are what it is found by.
        run(sql(kind,
                "CREATE TABLE IF NOT EXISTS %t (doc TEXT NOT NULL, pos INTEGER NOT NULL, id TEXT NOT NULL, "
                "grupo TEXT NOT NULL, evidencia TEXT NOT NULL, fecha TEXT NOT NULL, json TEXT NOT NULL, "
                "PRIMARY KEY (doc, pos)) WITHOUT ROWID"));
        run(sql(kind, "CREATE INDEX IF NOT EXISTS %t_id ON %t (doc, id)"));
        if (kind.index)
            run(sql(kind, "CREATE INDEX IF NOT EXISTS %t_filtro ON %t (doc, ") + kind.index + ')');
    }
}

void RecordTables::bindAndStep(sqlite3_stmt* prepared, const QByteArray& docUtf8, qint64 position,
                               const RecordColumns& columns, const char* json, qsizetype size) {
    StatementReset reset{prepared};
    const QByteArray id = columns.id.toUtf8();
    const QByteArray grupo = columns.grupo.toUtf8();
    const QByteArray evidencia = columns.evidencia.toUtf8();
    const QByteArray fecha = columns.fecha.toUtf8();
    bindText(prepared, 1, docUtf8);
    sqlite3_bind_int64(prepared, 2, position);
    bindText(prepared, 3, id);
    bindText(prepared, 4, grupo);
    bindText(prepared, 5, evidencia);
    bindText(prepared, 6, fecha);
    sqlite3_bind_text64(prepared, 7, json, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
    if (sqlite3_step(prepared) != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudo guardar un registro"));
}

std::optional<QList<RejectedRecord>> RecordTables::writeDocument(const RecordKind& kind, const QString& doc,
                                                                 const QByteArray& text) {
    const QByteArray docUtf8 = doc.toUtf8();
    m_changes.noteDocument(kind, doc);
    // Storing a document again with one record appended writes one row.
    sqlite3_stmt* prepared = statement(upsertSql(kind));
    QList<RejectedRecord> rejected;
    qint64 position = 0;
    const bool isArray = forEachRecordElement(kind, text, [&](const RecordElement& element) {
        if (!element.columns) {
            rejected.append(
                {element.index, text.mid(element.span.start, element.span.length), element.problem});
            return;
        }
        bindAndStep(prepared, docUtf8, position++, *element.columns, text.constData() + element.span.start,
                    element.span.length);
    });
    if (!isArray)
        return std::nullopt;
    sqlite3_stmt* trim = statement(sql(kind, "DELETE FROM %t WHERE doc = ?1 AND pos >= ?2"));
    StatementReset reset{trim};
    bindDocument(trim, doc);
    sqlite3_bind_int64(trim, 2, position);
    if (sqlite3_step(trim) != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudo guardar un registro"));
    m_changes.noteNewInDocument(kind, doc);
    return rejected;
}

QByteArray RecordTables::documentText(const RecordKind& kind, const QString& doc) const {
    sqlite3_stmt* prepared = statement(sql(kind, "SELECT json FROM %t WHERE doc = ?1 ORDER BY pos"));
    StatementReset reset{prepared};
    bindDocument(prepared, doc);
    QByteArray text("[");
    int rc;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        if (text.size() > 1)
            text.append(',');
        text.append(static_cast<const char*>(sqlite3_column_blob(prepared, 0)),
                    sqlite3_column_bytes(prepared, 0));
    }
    if (rc != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudieron leer los registros"));
    text.append(']');
    text.reserve(text.size() + kTextPadding);
    return text;
}

void RecordTables::removeDocument(const RecordKind& kind, const QString& doc) {
    m_changes.noteDocument(kind, doc);
    sqlite3_stmt* prepared = statement(sql(kind, "DELETE FROM %t WHERE doc = ?1"));
    StatementReset reset{prepared};
    bindDocument(prepared, doc);
    if (sqlite3_step(prepared) != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudieron borrar los registros"));
}

void RecordTables::removeAll() {
    m_changes.noteEverything();
    for (const RecordKind& kind : allRecordKinds())
        run(sql(kind, "DELETE FROM %t"));
}

QList<StoredRecord> RecordTables::find(const RecordKind& kind, const QString& doc,
                                       const RecordQuery& query) const {
    // The index is named: without statistics SQLite would walk the whole list in position order
    // rather than sort the few rows the filter finds.
    QByteArray text = sql(kind, "SELECT pos, json, id FROM %t");
    if (query.ids)
        text += sql(kind, " INDEXED BY %t_id");
    else if ((query.grupo || query.evidencias) && kind.index)
        text += sql(kind, " INDEXED BY %t_filtro");
    text += " WHERE doc = ?1";
    QList<QByteArray> values;
    const auto condition = [&](const char* clause, QByteArray value) {
        values.append(std::move(value));
        text += QByteArray(clause).replace("?", '?' + QByteArray::number(values.size() + 1));
    };
    if (query.ids)
        condition(" AND id IN (SELECT value FROM json_each(?))", jsonTextArray(*query.ids));
    if (query.grupo)
        condition(" AND grupo = ?", query.grupo->toUtf8());
    if (query.from)
        condition(" AND fecha >= ?", isoDay(*query.from));
    if (query.to)
        condition(" AND fecha <= ?", isoDay(*query.to));
    if (query.evidencias)
        condition(" AND evidencia IN (SELECT value FROM json_each(?))", jsonTextArray(*query.evidencias));
    if (query.fromPosition)
        condition(" AND pos >= ?", QByteArray::number(*query.fromPosition));
    text += " ORDER BY pos";
    if (query.limit)
        text += " LIMIT " + QByteArray::number(*query.limit);

    sqlite3_stmt* prepared = statement(text);
    StatementReset reset{prepared};
    bindDocument(prepared, doc);
    for (qsizetype i = 0; i < values.size(); ++i)
        bindText(prepared, int(i + 2), values.at(i));
    QList<StoredRecord> records;
    int rc;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        records.append({sqlite3_column_int64(prepared, 0),
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(prepared, 1)),
                                   sqlite3_column_bytes(prepared, 1)),
                        QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(prepared, 2)),
                                          sqlite3_column_bytes(prepared, 2))});
    }
    if (rc != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudieron leer los registros"));
    return records;
}

qint64 RecordTables::endPosition(const RecordKind& kind, const QString& doc) const {
    sqlite3_stmt* prepared = statement(sql(kind, "SELECT max(pos) FROM %t WHERE doc = ?1"));
    StatementReset reset{prepared};
    bindDocument(prepared, doc);
    if (sqlite3_step(prepared) != SQLITE_ROW)
        m_fail(QStringLiteral("No se pudieron leer los registros"));
    return sqlite3_column_type(prepared, 0) == SQLITE_NULL ? 0 : sqlite3_column_int64(prepared, 0) + 1;
}

void RecordTables::putRecord(const RecordKind& kind, const QString& doc, qint64 position,
                             const QByteArray& json) {
    const RecordColumns columns = kind.columnsOf(JsonDocument::parse(json).object());
    const QByteArray docUtf8 = doc.toUtf8();
    m_changes.noteRow(kind, doc, position);
    m_changes.noteId(kind, columns.id);
    // The usual change keeps what the record is found by: then only its row is rewritten, no index.
    sqlite3_stmt* update =
        statement(sql(kind, "UPDATE %t SET json = ?7 WHERE doc = ?1 AND pos = ?2 AND id = ?3 "
                            "AND grupo = ?4 AND evidencia = ?5 AND fecha = ?6"));
    bindAndStep(update, docUtf8, position, columns, json.constData(), json.size());
    if (sqlite3_changes(m_db) == 0)
        bindAndStep(statement(upsertSql(kind)), docUtf8, position, columns, json.constData(), json.size());
}

void RecordTables::removeRecord(const RecordKind& kind, const QString& doc, qint64 position) {
    m_changes.noteRow(kind, doc, position);
    sqlite3_stmt* prepared = statement(sql(kind, "DELETE FROM %t WHERE doc = ?1 AND pos = ?2"));
    StatementReset reset{prepared};
    bindDocument(prepared, doc);
    sqlite3_bind_int64(prepared, 2, position);
    if (sqlite3_step(prepared) != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudo borrar un registro"));
}

} // namespace tavoru

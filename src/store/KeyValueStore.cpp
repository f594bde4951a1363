#include "KeyValueStore.h"

#include "PrivateFiles.h"

#include <sqlite3.h>

namespace tavoru {

namespace {

enum ValueType : int { kText = 0, kBool = 1, kInt = 2 };

// Spare bytes after a text value: simdjson reads up to 64 bytes past the end of its input.
constexpr qsizetype kTextPadding = 64;

struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void bindKey(sqlite3_stmt* statement, int index, const QByteArray& key) {
    sqlite3_bind_text(statement, index, key.constData(), int(key.size()), SQLITE_STATIC);
}

} // namespace

WriteBatch& WriteBatch::put(const QString& key, StoreValue value) {
    m_ops.push_back({key, std::move(value)});
    return *this;
}

WriteBatch& WriteBatch::remove(const QString& key) {
    m_ops.push_back({key, std::nullopt});
    return *this;
}

WriteBatch& WriteBatch::clearAll() {
    m_ops.clear();
    m_clearAll = true;
    return *this;
}

KeyValueStore::KeyValueStore(const QString& filePath, int busyTimeoutMs)
    : m_filePath(filePath) {
    static quint64 lastInstanceId = 0;
    m_instanceId = ++lastInstanceId;
    const QByteArray path = filePath.toUtf8();
    // Owner-only before SQLite opens it: SQLite gives its -wal and -shm files the database's mode.
    QString createError;
    if (!preparePrivateFile(filePath, &createError))
        throw StoreError(
            QStringLiteral("No se pudo abrir el almacén %1: %2").arg(filePath, createError).toStdString());
    const int rc =
        sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(
            QStringLiteral("No se pudo abrir el almacén %1: %2").arg(filePath, message).toStdString());
    }
    try {
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        // Documents are large single values: big pages make their overflow chains short. Takes
        // effect only when the file is created.
        exec("PRAGMA page_size=65536");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        // Room for a whole large document: the pages of one write are kept for the next instead of
        // being allocated (and faulted in) again each time.
        exec("PRAGMA cache_size=-65536");
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        m_select = prepare("SELECT type, value FROM kv WHERE key = ?1");
        m_upsert = prepare("INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        m_delete = prepare("DELETE FROM kv WHERE key = ?1");
        m_dataVersion = prepare("PRAGMA data_version");
    } catch (...) {
        for (sqlite3_stmt* statement : {m_select, m_upsert, m_delete, m_dataVersion})
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
        throw;
    }
    refreshExternalChanges();
}

KeyValueStore::~KeyValueStore() {
    for (sqlite3_stmt* statement : {m_select, m_upsert, m_delete, m_dataVersion})
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void KeyValueStore::fail(const QString& what) const {
    throw StoreError(
        QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))).toStdString());
}

void KeyValueStore::exec(const char* sql) const {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "error desconocido");
        sqlite3_free(error);
        throw StoreError(QStringLiteral("Error del almacén local (%1): %2")
                             .arg(QString::fromUtf8(sql), message)
                             .toStdString());
    }
}

sqlite3_stmt* KeyValueStore::prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Error del almacén local"));
    return statement;
}

std::optional<StoreValue> KeyValueStore::value(const QString& key) const {
    const QByteArray keyUtf8 = key.toUtf8();
    StatementReset reset{m_select};
    bindKey(m_select, 1, keyUtf8);
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("No se pudo leer la clave %1").arg(key));
    return columnValue(m_select, 0);
}

StoreValue KeyValueStore::columnValue(sqlite3_stmt* statement, int typeColumn) const {
    switch (sqlite3_column_int(statement, typeColumn)) {
    case kBool:
        return StoreValue(sqlite3_column_int64(statement, typeColumn + 1) != 0);
    case kInt:
        return StoreValue(qint64(sqlite3_column_int64(statement, typeColumn + 1)));
    default: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, typeColumn + 1));
        const int size = sqlite3_column_bytes(statement, typeColumn + 1);
        QByteArray text;
        text.reserve(size + kTextPadding);
        text.append(data, size);
        return StoreValue(std::move(text));
    }
    }
}

std::optional<QByteArray> KeyValueStore::text(const QString& key) const {
    auto stored = value(key);
    if (!stored || !std::holds_alternative<QByteArray>(*stored))
        return std::nullopt;
    return std::get<QByteArray>(std::move(*stored));
}

std::optional<QString> KeyValueStore::string(const QString& key) const {
    const auto utf8 = text(key);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

std::optional<bool> KeyValueStore::boolean(const QString& key) const {
    const auto stored = value(key);
    if (!stored || !std::holds_alternative<bool>(*stored))
        return std::nullopt;
    return std::get<bool>(*stored);
}

std::optional<qint64> KeyValueStore::integer(const QString& key) const {
    const auto stored = value(key);
    if (!stored || !std::holds_alternative<qint64>(*stored))
        return std::nullopt;
    return std::get<qint64>(*stored);
}

bool KeyValueStore::contains(const QString& key) const {
    return value(key).has_value();
}

QStringList KeyValueStore::keys() const {
    sqlite3_stmt* statement = prepare("SELECT key FROM kv ORDER BY key");
    QStringList result;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        result.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                        sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("No se pudieron listar las claves"));
    return result;
}

QList<std::pair<QString, StoreValue>> KeyValueStore::entries() const {
    // One statement reads one snapshot of the database.
    sqlite3_stmt* statement = prepare("SELECT key, type, value FROM kv ORDER BY key");
    QList<std::pair<QString, StoreValue>> result;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        result.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                         sqlite3_column_bytes(statement, 0)),
                       columnValue(statement, 1)});
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("No se pudieron leer las claves"));
    return result;
}

void KeyValueStore::setText(const QString& key, const QByteArray& utf8) {
    write(WriteBatch().setText(key, utf8));
}
void KeyValueStore::setString(const QString& key, const QString& text) {
    write(WriteBatch().setString(key, text));
}
void KeyValueStore::setBool(const QString& key, bool value) {
    write(WriteBatch().setBool(key, value));
}
void KeyValueStore::setInt(const QString& key, qint64 value) {
    write(WriteBatch().setInt(key, value));
}
void KeyValueStore::remove(const QString& key) {
    write(WriteBatch().remove(key));
}

void KeyValueStore::write(const WriteBatch& batch) {
    if (batch.isEmpty())
        return;
    refreshExternalChanges();
    // IMMEDIATE takes the write lock at once, so a second process waits here instead of failing later.
    exec("BEGIN IMMEDIATE");
    try {
        if (batch.m_clearAll)
            exec("DELETE FROM kv");
        for (const WriteBatch::Op& op : batch.m_ops) {
            const QByteArray key = op.key.toUtf8();
            sqlite3_stmt* statement = op.value ? m_upsert : m_delete;
            StatementReset reset{statement};
            bindKey(statement, 1, key);
            if (op.value) {
                if (const auto* text = std::get_if<QByteArray>(&*op.value)) {
                    sqlite3_bind_int(statement, 2, kText);
                    sqlite3_bind_text64(statement, 3, text->constData(), sqlite3_uint64(text->size()),
                                        SQLITE_STATIC, SQLITE_UTF8);
                } else if (const auto* flag = std::get_if<bool>(&*op.value)) {
                    sqlite3_bind_int(statement, 2, kBool);
                    sqlite3_bind_int64(statement, 3, *flag ? 1 : 0);
                } else {
                    sqlite3_bind_int(statement, 2, kInt);
                    sqlite3_bind_int64(statement, 3, std::get<qint64>(*op.value));
                }
            }
            if (sqlite3_step(statement) != SQLITE_DONE)
                fail(QStringLiteral("No se pudo guardar la clave %1").arg(op.key));
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (batch.m_clearAll) {
        m_epoch = ++m_counter;
        m_lastWrite.clear();
    }
    for (const WriteBatch::Op& op : batch.m_ops)
        noteWrite(op.key);
}

void KeyValueStore::noteWrite(const QString& key) {
    m_lastWrite.insert(key, ++m_counter);
}

void KeyValueStore::refreshExternalChanges() const {
    StatementReset reset{m_dataVersion};
    if (sqlite3_step(m_dataVersion) != SQLITE_ROW)
        fail(QStringLiteral("Error del almacén local"));
    const qint64 version = sqlite3_column_int64(m_dataVersion, 0);
    if (version != m_lastDataVersion) {
        // Another connection committed: any value may have changed.
        m_lastDataVersion = version;
        m_epoch = ++m_counter;
        m_lastWrite.clear();
    }
}

quint64 KeyValueStore::revision(const QString& key) const {
    refreshExternalChanges();
    return std::max(m_epoch, m_lastWrite.value(key, 0));
}

} // namespace tavoru

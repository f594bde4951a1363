#include "KeyValueStore.h"

#include "Diagnostics.h"
#include "PrivateFiles.h"
#include "RecordFormatError.h"
#include "SqliteStatement.h"
#include "StoreProblem.h"

#include <sqlite3.h>

#include <QDateTime>

#include <cerrno>

#include <utility>

namespace tavoru {

namespace {

// kRecords: the key's document is the rows of its kind's table; the value column is null.
enum ValueType : int { kText = 0, kBool = 1, kInt = 2, kRecords = 3 };

// The layout version in the file's user_version: 0 (or none) had every record document as one
// text in `kv`; 2 had the record rows without their cloud sync state. Only a change to the layout of
// existing tables needs a new version: the table of a kind added to the list is created when a file
// without it is opened.
constexpr int kRowLayout = 2;
constexpr int kSyncStateLayout = 3;

// Spare bytes after a text value: simdjson reads up to 64 bytes past the end of its input.
constexpr qsizetype kTextPadding = 64;

void bindKey(sqlite3_stmt* statement, int index, const QByteArray& key) {
    sqlite3_bind_text(statement, index, key.constData(), int(key.size()), SQLITE_STATIC);
}

} // namespace

WriteBatch& WriteBatch::put(const QString& key, StoreValue value) {
    m_ops.push_back({OpType::Put, key, std::move(value), 0, {}});
    return *this;
}

WriteBatch& WriteBatch::putDocument(const QString& key, StoreValue value) {
    m_ops.push_back({OpType::PutDocument, key, std::move(value), 0, {}});
    return *this;
}

WriteBatch& WriteBatch::remove(const QString& key) {
    m_ops.push_back({OpType::Remove, key, std::nullopt, 0, {}});
    return *this;
}

WriteBatch& WriteBatch::putRecord(const QString& key, qint64 position, const QByteArray& json) {
    m_ops.push_back({OpType::PutRecord, key, std::nullopt, position, json});
    return *this;
}

WriteBatch& WriteBatch::appendRecord(const QString& key, const QByteArray& json) {
    m_ops.push_back({OpType::AppendRecord, key, std::nullopt, 0, json});
    return *this;
}

WriteBatch& WriteBatch::removeRecord(const QString& key, qint64 position) {
    m_ops.push_back({OpType::RemoveRecord, key, std::nullopt, position, {}});
    return *this;
}

WriteBatch& WriteBatch::replaceRecords(const QString& key, const QList<QByteArray>& records) {
    QByteArray array("[");
    for (const QByteArray& record : records) {
        if (array.size() > 1)
            array.append(',');
        array.append(record);
    }
    m_ops.push_back({OpType::ReplaceRecords, key, std::nullopt, 0, array.append(']')});
    return *this;
}

WriteBatch& WriteBatch::clearAll() {
    m_ops.clear();
    m_clearAll = true;
    return *this;
}

KeyValueStore::KeyValueStore(const QString& filePath, int busyTimeoutMs)
    : m_filePath(filePath) {
    const QByteArray path = filePath.toUtf8();
    // Owner-only before SQLite opens it: SQLite gives its -wal and -shm files the database's mode.
    QString createError;
    if (!preparePrivateFile(filePath, &createError)) {
        reportWarning(QStringLiteral("Store %1 not created: %2").arg(filePath, createError));
        throw StoreError(QStringLiteral("No se pudo abrir el almacén %1: no se pudo crear su archivo.")
                             .arg(filePath)
                             .toStdString());
    }
    const int rc =
        sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const int systemError = errno;
        reportWarning(
            QStringLiteral("Store %1 not opened: %2")
                .arg(filePath, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc))));
        const QString problem = storeProblem(m_db, m_db ? sqlite3_extended_errcode(m_db) : rc, systemError);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(
            QStringLiteral("No se pudo abrir el almacén %1: %2.").arg(filePath, problem).toStdString());
    }
    try {
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        // Records are small rows: small pages keep the journal of a one-record save small. Takes effect
        // only when the file is created (files converted from the older layout keep 64 KiB pages).
        exec("PRAGMA page_size=4096");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        // Enough for the indexes and the rows of a screen's queries, small enough for the program's memory.
        exec("PRAGMA cache_size=-16384");
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        m_changes = std::make_unique<ChangeLog>(m_db, [this](const QString& what) { fail(what); });
        m_records =
            std::make_unique<RecordTables>(m_db, *m_changes, [this](const QString& what) { fail(what); });
        m_select = prepare("SELECT type, value FROM kv WHERE key = ?1");
        m_selectType = prepare("SELECT type FROM kv WHERE key = ?1");
        m_upsert = prepare("INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        m_delete = prepare("DELETE FROM kv WHERE key = ?1");
        m_dataVersion = prepare("PRAGMA data_version");
        openLayout();
    } catch (...) {
        m_records.reset();
        m_changes.reset();
        for (sqlite3_stmt* statement : {m_select, m_selectType, m_upsert, m_delete, m_dataVersion})
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
        throw;
    }
    refreshExternalChanges();
}

KeyValueStore::~KeyValueStore() {
    m_records.reset();
    m_changes.reset();
    for (sqlite3_stmt* statement : {m_select, m_selectType, m_upsert, m_delete, m_dataVersion})
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void KeyValueStore::openLayout() {
    sqlite3_stmt* version = prepare("PRAGMA user_version");
    const int rc = sqlite3_step(version);
    const int layout = rc == SQLITE_ROW ? sqlite3_column_int(version, 0) : -1;
    sqlite3_finalize(version);
    if (layout < 0)
        fail(QStringLiteral("No se pudo leer la versión del almacén"));
    if (layout > kSyncStateLayout)
        throw StoreError(QStringLiteral("El almacén %1 fue escrito por una versión más reciente de Tavoru.")
                             .arg(m_filePath)
                             .toStdString());
    if (layout == kSyncStateLayout) {
        // Statements that find their table or index already there write nothing and take no lock.
        m_records->createSchema();
        m_changes->createSchema();
        return;
    }
    // Every document moves to its rows in one transaction: a failure or a crash leaves the file as it
    // was, to be converted at the next start.
    exec("BEGIN IMMEDIATE");
    try {
        m_records->createSchema();
        m_changes->createSchema();
        if (layout < kRowLayout) {
            m_changes->beginWrite(ChangeTracking::FromCloud);
            for (const QString& key : keys()) {
                if (!recordKindOf(key))
                    continue;
                if (const std::optional<StoreValue> stored = documentValue(key))
                    putDocument(key, *stored);
            }
            m_changes->settle(0);
        }
        // Nothing tells which records the cloud already has: every one is offered with the oldest clock,
        // so the cloud fills in what it lacks and keeps what it has.
        m_changes->markEveryRecordPending();
        exec(QByteArray("PRAGMA user_version = " + QByteArray::number(kSyncStateLayout)).constData());
        exec("COMMIT");
        m_sideWrites.clear();
        reportPendingWarnings();
    } catch (const std::exception& error) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_sideWrites.clear();
        m_pendingWarnings.clear();
        throw StoreError(
            QStringLiteral("No se pudieron convertir los registros al nuevo formato del almacén; "
                           "se dejó como estaba. %1")
                .arg(QString::fromUtf8(error.what()))
                .toStdString());
    }
}

void KeyValueStore::fail(const QString& what) const {
    // Read before anything else can change it: SQLite does not always keep the system's error.
    const int systemError = errno;
    reportWarning(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))));
    throw StoreError(QStringLiteral("%1: %2.")
                         .arg(what, storeProblem(m_db, sqlite3_extended_errcode(m_db), systemError))
                         .toStdString());
}

void KeyValueStore::exec(const char* sql) const {
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    const int systemError = errno;
    if (rc != SQLITE_OK) {
        reportWarning(QStringLiteral("Error del almacén local (%1): %2")
                          .arg(QString::fromUtf8(sql), QString::fromUtf8(error ? error : "?")));
        sqlite3_free(error);
        throw StoreError(QStringLiteral("Error del almacén local: %1.")
                             .arg(storeProblem(m_db, rc, systemError))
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
    return read(key, false);
}

std::optional<StoreValue> KeyValueStore::documentValue(const QString& key) const {
    return read(key, true);
}

std::optional<QByteArray> KeyValueStore::documentText(const QString& key) const {
    auto stored = documentValue(key);
    if (!stored || !std::holds_alternative<QByteArray>(*stored))
        return std::nullopt;
    return std::get<QByteArray>(std::move(*stored));
}

std::optional<StoreValue> KeyValueStore::read(const QString& key, bool recordsAsText) const {
    const QByteArray keyUtf8 = key.toUtf8();
    StatementReset reset{m_select};
    bindKey(m_select, 1, keyUtf8);
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("No se pudo leer la clave %1").arg(key));
    if (!recordsAsText && sqlite3_column_int(m_select, 0) == kRecords)
        return std::nullopt;
    return columnValue(m_select, 0, key);
}

StoreValue KeyValueStore::columnValue(sqlite3_stmt* statement, int typeColumn, const QString& key) const {
    switch (sqlite3_column_int(statement, typeColumn)) {
    case kRecords:
        if (const RecordKind* kind = recordKindOf(key))
            return StoreValue(m_records->documentText(*kind, documentNameOf(key)));
        return StoreValue(QByteArray());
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

std::optional<int> KeyValueStore::storedType(const QString& key) const {
    const QByteArray keyUtf8 = key.toUtf8();
    StatementReset reset{m_selectType};
    bindKey(m_selectType, 1, keyUtf8);
    const int rc = sqlite3_step(m_selectType);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("No se pudo leer la clave %1").arg(key));
    return sqlite3_column_int(m_selectType, 0);
}

bool KeyValueStore::contains(const QString& key) const {
    return storedType(key).has_value();
}

KeyContent KeyValueStore::content(const QString& key) const {
    const std::optional<int> type = storedType(key);
    if (!type)
        return KeyContent::Missing;
    return *type == kRecords ? KeyContent::Records : KeyContent::Value;
}

QList<StoredRecord> KeyValueStore::records(const QString& key, const RecordQuery& query) const {
    const RecordKind* kind = recordKindOf(key);
    if (!kind || content(key) != KeyContent::Records)
        return {};
    return m_records->find(*kind, documentNameOf(key), query);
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

QList<std::pair<QString, StoreValue>> KeyValueStore::documentEntries() const {
    // One read transaction: the documents assembled from rows belong to the same snapshot as the keys.
    exec("BEGIN");
    sqlite3_stmt* statement = nullptr;
    try {
        statement = prepare("SELECT key, type, value FROM kv ORDER BY key");
        QList<std::pair<QString, StoreValue>> result;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const QString key =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                  sqlite3_column_bytes(statement, 0));
            result.append({key, columnValue(statement, 1, key)});
        }
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("No se pudieron leer las claves"));
        sqlite3_finalize(statement);
        exec("COMMIT");
        return result;
    } catch (...) {
        sqlite3_finalize(statement);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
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
void KeyValueStore::setDocumentText(const QString& key, const QByteArray& utf8) {
    write(WriteBatch().setDocumentText(key, utf8));
}

void KeyValueStore::write(const WriteBatch& batch) {
    if (batch.isEmpty())
        return;
    writeBuilt([&batch] { return batch; });
}

void KeyValueStore::writeBuilt(const std::function<WriteBatch()>& build) {
    // IMMEDIATE takes the write lock at once, so a second process waits here instead of failing later.
    exec("BEGIN IMMEDIATE");
    WriteBatch batch;
    bool pending = false;
    m_sideWrites.clear();
    m_pendingWarnings.clear();
    try {
        // What another process committed before the lock is seen by the reads of `build`.
        refreshExternalChanges();
        batch = build();
        m_changes->beginWrite(batch.m_tracking);
        if (batch.m_clearAll) {
            exec("DELETE FROM kv");
            m_records->removeAll();
        }
        for (const WriteBatch::Op& op : batch.m_ops)
            apply(op);
        pending = m_changes->settle(m_wallClock ? m_wallClock() : QDateTime::currentMSecsSinceEpoch());
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_changes->beginWrite(ChangeTracking::Edits);
        m_sideWrites.clear();
        m_pendingWarnings.clear();
        throw;
    }
    if (batch.m_clearAll) {
        m_epoch = ++m_counter;
        m_lastWrite.clear();
    }
    for (const WriteBatch::Op& op : batch.m_ops)
        noteWrite(op.key);
    for (const QString& key : std::exchange(m_sideWrites, {}))
        noteWrite(key);
    reportPendingWarnings();
    if (pending) {
        // A copy: a listener may add or remove listeners.
        const auto listeners = m_pendingListeners;
        for (const auto& listener : listeners)
            listener.second();
    }
}

void KeyValueStore::reportPendingWarnings() {
    // Only once committed: a rolled-back write set nothing aside.
    for (const QString& warning : std::exchange(m_pendingWarnings, {}))
        reportWarning(warning);
}

void KeyValueStore::apply(const WriteBatch::Op& op) {
    const RecordKind* kind = recordKindOf(op.key);
    switch (op.type) {
    case WriteBatch::OpType::Put:
        if (kind)
            throw StoreError(
                QStringLiteral("La clave %1 guarda registros, no un valor").arg(op.key).toStdString());
        putDocument(op.key, *op.value);
        return;
    case WriteBatch::OpType::PutDocument:
        putDocument(op.key, *op.value);
        return;
    case WriteBatch::OpType::Remove: {
        if (kind)
            m_records->removeDocument(*kind, documentNameOf(op.key));
        const QByteArray key = op.key.toUtf8();
        StatementReset reset{m_delete};
        bindKey(m_delete, 1, key);
        if (sqlite3_step(m_delete) != SQLITE_DONE)
            fail(QStringLiteral("No se pudo borrar la clave %1").arg(op.key));
        return;
    }
    case WriteBatch::OpType::PutRecord:
    case WriteBatch::OpType::AppendRecord:
    case WriteBatch::OpType::RemoveRecord:
    case WriteBatch::OpType::ReplaceRecords:
        break;
    }
    if (!kind)
        throw StoreError(QStringLiteral("La clave %1 no guarda registros").arg(op.key).toStdString());
    applyToRecords(op, *kind);
}

void KeyValueStore::applyToRecords(const WriteBatch::Op& op, const RecordKind& kind) {
    const std::optional<int> type = storedType(op.key);
    if (type && *type != kRecords)
        throw StoreError(QStringLiteral("La clave %1 no guarda registros").arg(op.key).toStdString());
    const QString doc = documentNameOf(op.key);
    if (op.type == WriteBatch::OpType::RemoveRecord) {
        m_records->removeRecord(kind, doc, op.position);
        return;
    }
    if (op.type == WriteBatch::OpType::ReplaceRecords) {
        const std::optional<QList<RejectedRecord>> rejected = m_records->writeDocument(kind, doc, op.json);
        if (!rejected || !rejected->isEmpty())
            throw StoreError(
                QStringLiteral("No se pudo guardar un registro en %1: %2")
                    .arg(op.key, rejected ? rejected->first().reason : QStringLiteral("no es una lista JSON"))
                    .toStdString());
    } else {
        // Inside the write transaction: no other process can add a record in between.
        const qint64 position =
            op.type == WriteBatch::OpType::AppendRecord ? m_records->endPosition(kind, doc) : op.position;
        try {
            m_records->putRecord(kind, doc, position, op.json);
        } catch (const RecordFormatError& error) {
            throw StoreError(QStringLiteral("No se pudo guardar un registro en %1: %2")
                                 .arg(op.key, QString::fromUtf8(error.what()))
                                 .toStdString());
        }
    }
    if (!type)
        markAsRecords(op.key);
}

void KeyValueStore::markAsRecords(const QString& key) {
    const QByteArray keyUtf8 = key.toUtf8();
    StatementReset reset{m_upsert};
    bindKey(m_upsert, 1, keyUtf8);
    sqlite3_bind_int(m_upsert, 2, kRecords);
    sqlite3_bind_null(m_upsert, 3);
    if (sqlite3_step(m_upsert) != SQLITE_DONE)
        fail(QStringLiteral("No se pudo guardar la clave %1").arg(key));
}

void KeyValueStore::putDocument(const QString& key, const StoreValue& value) {
    const QByteArray* text = std::get_if<QByteArray>(&value);
    if (const RecordKind* kind = recordKindOf(key)) {
        const QString doc = documentNameOf(key);
        const std::optional<QList<RejectedRecord>> rejected =
            text ? m_records->writeDocument(*kind, doc, *text) : std::nullopt;
        if (rejected) {
            for (const RejectedRecord& record : *rejected) {
                // Each record that does not read is kept aside alone; the others stay readable.
                const QString place = QString::number(record.index);
                const QString sideKey = setAsideKeyFor(key, place);
                putDocument(sideKey, StoreValue(record.json));
                m_sideWrites.append(sideKey);
                m_pendingWarnings.append(
                    QStringLiteral(
                        "Un registro de \"%1\" (posición %2) no se puede leer: %3. Se apartó en \"%4\".")
                        .arg(key, place, record.reason, sideKey));
            }
            markAsRecords(key);
            return;
        }
        m_records->removeDocument(*kind, doc); // kept as it came, for its repository to set aside
    }
    const QByteArray keyUtf8 = key.toUtf8();
    StatementReset reset{m_upsert};
    bindKey(m_upsert, 1, keyUtf8);
    if (text) {
        sqlite3_bind_int(m_upsert, 2, kText);
        bindText(m_upsert, 3, *text);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        sqlite3_bind_int(m_upsert, 2, kBool);
        sqlite3_bind_int64(m_upsert, 3, *flag ? 1 : 0);
    } else {
        sqlite3_bind_int(m_upsert, 2, kInt);
        sqlite3_bind_int64(m_upsert, 3, std::get<qint64>(value));
    }
    if (sqlite3_step(m_upsert) != SQLITE_DONE)
        fail(QStringLiteral("No se pudo guardar la clave %1").arg(key));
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

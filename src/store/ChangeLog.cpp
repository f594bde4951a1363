#include "ChangeLog.h"

#include "SqliteStatement.h"

#include <algorithm>
#include <limits>

namespace tavoru {

namespace {

QByteArray sql(const RecordKind& kind, const char* pattern) {
    return QByteArray(pattern).replace("%t", kind.table);
}

// A column (the text by default) of the record with the id `idExpression` as it is now (null when
// there is none). A kind kept per group may move a record between groups: it is looked up in every one
// (those lists are short).
QByteArray currentJson(const RecordKind& kind, const char* idExpression, const char* column = "json") {
    const QByteArray select = QByteArray("(SELECT ") + column;
    if (kind.perGroup)
        return select + sql(kind, " FROM %t WHERE id = ") + idExpression + " ORDER BY doc, pos LIMIT 1)";
    // The index is named: for "ORDER BY pos" SQLite would rather walk the whole list in position order.
    return select + sql(kind, " FROM %t INDEXED BY %t_id WHERE doc = '' AND id = ") + idExpression +
           " ORDER BY pos LIMIT 1)";
}

// Only school calendars go to the cloud; the state calendars are the administrator's.
QByteArray syncedCondition(const RecordKind& kind, const char* json) {
    if (kind.sync != SyncRule::SchoolCalendars)
        return {};
    const QByteArray j(json);
    return " AND coalesce(json_extract(" + j + ", '$.centro_trabajo_id'), json_extract(" + j +
           ", '$.centroTrabajoId'), '') <> ''";
}

QByteArray cursorName(const RecordKind& kind) {
    return QByteArray("pulled:") + kind.table;
}

constexpr const char* kClock = "clock";
constexpr const char* kGeneration = "generation";

} // namespace

ChangeLog::ChangeLog(sqlite3* db, std::function<void(const QString&)> fail)
    : m_db(db)
    , m_fail(fail)
    , m_statements(db, std::move(fail)) {}

ChangeLog::~ChangeLog() = default;

sqlite3_stmt* ChangeLog::statement(const QByteArray& text) const {
    return m_statements.get(text);
}

void ChangeLog::run(const QByteArray& text, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* prepared = statement(text);
    StatementReset reset{prepared};
    if (bind)
        bind(prepared);
    if (sqlite3_step(prepared) != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudo guardar el estado de sincronización"));
}

void ChangeLog::createSchema() {
    // removed_json holds a tombstone's last text, null while the record exists; doc and pos say where
    // the record was when it changed, the order it is pushed in.
    run("CREATE TABLE IF NOT EXISTS sync_changes (kind TEXT NOT NULL, id TEXT NOT NULL, "
        "clock INTEGER NOT NULL, removed_json TEXT, doc TEXT NOT NULL, pos INTEGER NOT NULL, "
        "PRIMARY KEY (kind, id)) WITHOUT ROWID");
    run("CREATE INDEX IF NOT EXISTS sync_changes_order ON sync_changes (kind, doc, pos, id)");
    run("CREATE TABLE IF NOT EXISTS sync_meta (name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
        "WITHOUT ROWID");
    // The records a write touches, with their text before it; on this connection only.
    run("CREATE TEMP TABLE IF NOT EXISTS sync_noted (kind TEXT NOT NULL, id TEXT NOT NULL, json TEXT, "
        "PRIMARY KEY (kind, id)) WITHOUT ROWID");
}

void ChangeLog::markEveryRecordPending() {
    for (const RecordKind& kind : allRecordKinds()) {
        run(sql(kind,
                "INSERT OR IGNORE INTO sync_changes (kind, id, clock, doc, pos) SELECT '%t', id, 0, doc, pos "
                "FROM %t WHERE true") +
            syncedCondition(kind, "json"));
    }
}

void ChangeLog::noteRow(const RecordKind& kind, const QString& doc, qint64 position) {
    if (!noting())
        return;
    const QByteArray docUtf8 = doc.toUtf8();
    run(sql(kind, "INSERT OR IGNORE INTO temp.sync_noted (kind, id, json) SELECT '%t', id, json FROM %t "
                  "WHERE doc = ?1 AND pos = ?2"),
        [&](sqlite3_stmt* s) {
            bindText(s, 1, docUtf8);
            sqlite3_bind_int64(s, 2, position);
        });
}

void ChangeLog::noteId(const RecordKind& kind, const QString& id) {
    if (!noting())
        return;
    const QByteArray idUtf8 = id.toUtf8();
    run(sql(kind, "INSERT OR IGNORE INTO temp.sync_noted (kind, id, json) VALUES ('%t', ?1, ") +
            currentJson(kind, "?1") + ")",
        [&](sqlite3_stmt* s) { bindText(s, 1, idUtf8); });
}

void ChangeLog::noteDocument(const RecordKind& kind, const QString& doc) {
    if (!noting())
        return;
    const QByteArray docUtf8 = doc.toUtf8();
    run(sql(kind, "INSERT OR IGNORE INTO temp.sync_noted (kind, id, json) SELECT '%t', id, json FROM %t "
                  "WHERE doc = ?1 ORDER BY pos"),
        [&](sqlite3_stmt* s) { bindText(s, 1, docUtf8); });
}

void ChangeLog::noteNewInDocument(const RecordKind& kind, const QString& doc) {
    if (!noting())
        return;
    const QByteArray docUtf8 = doc.toUtf8();
    run(sql(kind, "INSERT OR IGNORE INTO temp.sync_noted (kind, id, json) SELECT '%t', id, NULL FROM %t "
                  "WHERE doc = ?1"),
        [&](sqlite3_stmt* s) { bindText(s, 1, docUtf8); });
}

void ChangeLog::noteEverything() {
    if (!noting())
        return;
    for (const RecordKind& kind : allRecordKinds()) {
        run(sql(kind, "INSERT OR IGNORE INTO temp.sync_noted (kind, id, json) SELECT '%t', id, json FROM %t "
                      "ORDER BY doc, pos"));
    }
}

bool ChangeLog::settle(qint64 wallClockMs) {
    if (!noting()) {
        m_tracking = ChangeTracking::Edits;
        return false;
    }
    const bool removalsTravel = m_tracking == ChangeTracking::Edits;
    m_tracking = ChangeTracking::Edits;
    // One clock for the whole write: it is one edit of the teacher's.
    const qint64 clock = std::max(wallClockMs * 1000, lastClock() + 1);
    bool changed = false;
    for (const RecordKind& kind : allRecordKinds()) {
        // Each noted record with its text now and where it is; a tombstone goes after every record.
        const QByteArray noted = sql(kind, "WITH n AS (SELECT t.id AS id, t.json AS before, ") +
                                 currentJson(kind, "t.id") + " AS after, coalesce(" +
                                 currentJson(kind, "t.id", "doc") + ", '') AS doc, coalesce(" +
                                 currentJson(kind, "t.id", "pos") + ", 9223372036854775807) AS pos" +
                                 sql(kind, " FROM temp.sync_noted t WHERE t.kind = '%t') ");
        run(noted +
                sql(kind, "INSERT INTO sync_changes (kind, id, clock, removed_json, doc, pos) "
                          "SELECT '%t', id, ?1, CASE WHEN after IS NULL THEN before END, doc, pos FROM n "
                          "WHERE after IS NOT before AND (after IS NOT NULL OR ?2)") +
                syncedCondition(kind, "coalesce(after, before)") +
                " ON CONFLICT (kind, id) DO UPDATE SET clock = excluded.clock, removed_json = "
                "excluded.removed_json, doc = excluded.doc, pos = excluded.pos",
            [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, clock);
                sqlite3_bind_int(s, 2, removalsTravel ? 1 : 0);
            });
        changed = changed || sqlite3_changes(m_db) > 0;
        if (!removalsTravel) {
            // What waited for the records removed here goes; the cloud's copies come back when the kind
            // is pulled again from the start.
            run(noted + sql(kind, "DELETE FROM sync_changes WHERE kind = '%t' AND id IN "
                                  "(SELECT id FROM n WHERE before IS NOT NULL AND after IS NULL)"));
            sqlite3_stmt* removed = statement(
                noted + "SELECT EXISTS (SELECT 1 FROM n WHERE before IS NOT NULL AND after IS NULL)");
            StatementReset reset{removed};
            if (sqlite3_step(removed) != SQLITE_ROW)
                m_fail(QStringLiteral("No se pudo leer el estado de sincronización"));
            if (sqlite3_column_int(removed, 0) != 0)
                setPullCursor(kind, 0);
        }
    }
    run("DELETE FROM temp.sync_noted");
    if (changed)
        setMeta(kClock, clock);
    return changed;
}

QList<PendingChange> ChangeLog::pending(const RecordKind& kind, const std::optional<PendingChange>& after,
                                        qsizetype limit) const {
    sqlite3_stmt* prepared = statement(
        sql(kind, "SELECT c.id, c.clock, c.removed_json, ") + currentJson(kind, "c.id") +
        sql(kind,
            ", c.doc, c.pos FROM sync_changes c WHERE c.kind = '%t' AND (c.doc, c.pos, c.id) > (?1, ?2, ?3) "
            "ORDER BY c.doc, c.pos, c.id LIMIT ?4"));
    StatementReset reset{prepared};
    const QByteArray afterDoc = after ? after->doc.toUtf8() : QByteArray();
    const QByteArray afterId = after ? after->id.toUtf8() : QByteArray();
    bindText(prepared, 1, afterDoc);
    sqlite3_bind_int64(prepared, 2, after ? after->position : std::numeric_limits<qint64>::min());
    bindText(prepared, 3, afterId);
    sqlite3_bind_int64(prepared, 4, limit);
    QList<PendingChange> changes;
    int rc;
    const auto textOf = [&](int column) {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(prepared, column)),
                          sqlite3_column_bytes(prepared, column));
    };
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        PendingChange change;
        change.id = QString::fromUtf8(textOf(0));
        change.clock = sqlite3_column_int64(prepared, 1);
        change.removed = sqlite3_column_type(prepared, 2) != SQLITE_NULL;
        change.json = textOf(change.removed ? 2 : 3);
        change.doc = QString::fromUtf8(textOf(4));
        change.position = sqlite3_column_int64(prepared, 5);
        changes.append(std::move(change));
    }
    if (rc != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudo leer el estado de sincronización"));
    return changes;
}

std::optional<PendingChange> ChangeLog::pendingChange(const RecordKind& kind, const QString& id) const {
    sqlite3_stmt* prepared =
        statement(sql(kind, "SELECT clock, removed_json FROM sync_changes WHERE kind = '%t' AND id = ?1"));
    StatementReset reset{prepared};
    const QByteArray idUtf8 = id.toUtf8();
    bindText(prepared, 1, idUtf8);
    const int rc = sqlite3_step(prepared);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        m_fail(QStringLiteral("No se pudo leer el estado de sincronización"));
    PendingChange change;
    change.id = id;
    change.clock = sqlite3_column_int64(prepared, 0);
    change.removed = sqlite3_column_type(prepared, 1) != SQLITE_NULL;
    if (change.removed)
        change.json = QByteArray(static_cast<const char*>(sqlite3_column_blob(prepared, 1)),
                                 sqlite3_column_bytes(prepared, 1));
    return change;
}

QHash<QString, qsizetype> ChangeLog::pendingCounts() const {
    sqlite3_stmt* prepared = statement("SELECT kind, count(*) FROM sync_changes GROUP BY kind");
    StatementReset reset{prepared};
    QHash<QString, qsizetype> counts;
    int rc;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        counts.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(prepared, 0))),
                      qsizetype(sqlite3_column_int64(prepared, 1)));
    }
    if (rc != SQLITE_DONE)
        m_fail(QStringLiteral("No se pudo leer el estado de sincronización"));
    return counts;
}

void ChangeLog::acknowledge(const RecordKind& kind, const QString& id, qint64 clock) {
    const QByteArray idUtf8 = id.toUtf8();
    run(sql(kind, "DELETE FROM sync_changes WHERE kind = '%t' AND id = ?1 AND clock = ?2"),
        [&](sqlite3_stmt* s) {
            bindText(s, 1, idUtf8);
            sqlite3_bind_int64(s, 2, clock);
        });
}

void ChangeLog::forget(const RecordKind& kind, const QString& id) {
    const QByteArray idUtf8 = id.toUtf8();
    run(sql(kind, "DELETE FROM sync_changes WHERE kind = '%t' AND id = ?1"),
        [&](sqlite3_stmt* s) { bindText(s, 1, idUtf8); });
}

void ChangeLog::forgetAll() {
    const qint64 next = generation() + 1;
    run("DELETE FROM sync_changes");
    run("DELETE FROM sync_meta WHERE name NOT IN ('clock', 'generation')");
    setMeta(kGeneration, next);
}

qint64 ChangeLog::generation() const {
    return meta(kGeneration);
}

void ChangeLog::observeClock(qint64 clock) {
    if (clock > lastClock())
        setMeta(kClock, clock);
}

qint64 ChangeLog::lastClock() const {
    return meta(kClock);
}

qint64 ChangeLog::pullCursor(const RecordKind& kind) const {
    return meta(cursorName(kind));
}

void ChangeLog::setPullCursor(const RecordKind& kind, qint64 changeSeq) {
    setMeta(cursorName(kind), changeSeq);
}

qint64 ChangeLog::meta(const QByteArray& name) const {
    sqlite3_stmt* prepared = statement("SELECT value FROM sync_meta WHERE name = ?1");
    StatementReset reset{prepared};
    bindText(prepared, 1, name);
    const int rc = sqlite3_step(prepared);
    if (rc == SQLITE_DONE)
        return 0;
    if (rc != SQLITE_ROW)
        m_fail(QStringLiteral("No se pudo leer el estado de sincronización"));
    return sqlite3_column_int64(prepared, 0);
}

void ChangeLog::setMeta(const QByteArray& name, qint64 value) {
    run("INSERT INTO sync_meta (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET value = "
        "excluded.value",
        [&](sqlite3_stmt* s) {
            bindText(s, 1, name);
            sqlite3_bind_int64(s, 2, value);
        });
}

} // namespace tavoru

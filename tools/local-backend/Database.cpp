/*
 * Wraps one SQLite connection. Opening restricts the file's mode, sets the busy timeout and
 * journal mode, and creates the tables. Statements from callers go through each, which prepares,
 * binds, steps and finalizes; query collects its rows and exec discards them. Transaction brackets
 * several such calls. Failed statements surface as std::runtime_error, apart from a failed
 * rollback, which is dropped.
 */
#include "Database.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Runs at each open, so every statement is IF NOT EXISTS; changing a definition here doesn't alter
// a table that is already in the file. SQLite uses the json_extract indexes only for queries that
// write the same expression, so keep the two in step.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash TEXT,
  user_metadata TEXT NOT NULL DEFAULT '{}', created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
  last_sign_in_at TEXT);
CREATE TABLE IF NOT EXISTS identities (
  identity_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, provider TEXT NOT NULL, provider_id TEXT NOT NULL,
  email TEXT NOT NULL, created_at TEXT NOT NULL, UNIQUE (provider, provider_id));
CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY, user_id TEXT NOT NULL, is_recovery INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS refresh_tokens (
  token TEXT PRIMARY KEY, session_id TEXT NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS flow_states (
  id TEXT PRIMARY KEY, kind TEXT NOT NULL, user_id TEXT, code_challenge TEXT, code_challenge_method TEXT,
  redirect_to TEXT NOT NULL, link_token TEXT UNIQUE, auth_code TEXT UNIQUE, auth_code_issued_at INTEGER,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS rows (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT NOT NULL, key TEXT NOT NULL, doc TEXT NOT NULL,
  UNIQUE (tbl, key));
-- A page of a teacher's rows in upload order or by key is read from these, never from the whole table.
CREATE INDEX IF NOT EXISTS rows_by_owner_seq
  ON rows (tbl, json_extract(doc, '$.user_id'), json_extract(doc, '$.seq'), key);
CREATE INDEX IF NOT EXISTS rows_by_owner_key ON rows (tbl, json_extract(doc, '$.user_id'), key);
-- Pulls of the rows changed since a change number, and the greatest number per table.
CREATE INDEX IF NOT EXISTS rows_by_owner_change
  ON rows (tbl, json_extract(doc, '$.user_id'), json_extract(doc, '$.change_seq'), key);
CREATE TABLE IF NOT EXISTS objects (
  bucket TEXT NOT NULL, name TEXT NOT NULL, id TEXT NOT NULL, owner TEXT, content_type TEXT NOT NULL,
  cache_control TEXT NOT NULL, data BLOB NOT NULL, created_at TEXT NOT NULL, PRIMARY KEY (bucket, name));
)SQL";

// The file holds the JWT secret, password hashes and refresh tokens: only its owner may read it. SQLite gives
// the -wal and -shm files the mode of the database file, so fixing the main file covers new ones; files left
// by an earlier run with a laxer mode are fixed too.
void makePrivate(const std::string& path) {
    // The mode given to open counts only when the file is created; fchmod below covers one that
    // already existed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    const int result = ::fchmod(fd, 0600);
    ::close(fd);
    if (result != 0)
        throw std::runtime_error("cannot make " + path + " private: " + std::strerror(errno));
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        // ENOENT is fine: the side files don't exist before the first run and are normally removed
        // when the last connection closes.
        if (::chmod(side.c_str(), 0600) != 0 && errno != ENOENT)
            throw std::runtime_error("cannot make " + side + " private: " + std::strerror(errno));
    }
}

} // namespace

Database::Database(const std::string& path) {
    // Must come before SQLite opens the file, which it would otherwise create with its own, wider
    // default mode.
    makePrivate(path);
    if (sqlite3_open_v2(path.c_str(), &_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message belongs to it,
        // so it is copied before the close; a null handle means no memory.
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // An operator command (--put-object) may write while the server runs.
    sqlite3_busy_timeout(_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    char* error = nullptr;
    // The schema holds many statements, and each prepares only the first of its text, so
    // sqlite3_exec is called directly.
    if (sqlite3_exec(_db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "schema error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

Database::~Database() {
    sqlite3_close(_db);
}

int Database::changes() const {
    // Counts the rows of the latest INSERT, UPDATE or DELETE on this connection, so read it before
    // another write.
    return sqlite3_changes(_db);
}

std::vector<SqlRow> Database::query(const std::string& sql, const std::vector<SqlValue>& params) {
    std::vector<SqlRow> rows;
    each(sql, params, [&](const SqlRow& row) {
        rows.push_back(row);
        return true;
    });
    return rows;
}

void Database::each(const std::string& sql, const std::vector<SqlValue>& params,
                    const std::function<bool(const SqlRow&)>& take) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("SQL prepare failed: ") + sqlite3_errmsg(_db));
    // Finalized also when take throws.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const SqlValue& value = params[i];
        if (std::holds_alternative<std::nullptr_t>(value)) {
            sqlite3_bind_null(raw, index);
        } else if (const auto* number = std::get_if<long long>(&value)) {
            sqlite3_bind_int64(raw, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text(raw, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            const auto& blob = std::get<Blob>(value).bytes;
            sqlite3_bind_blob(raw, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        }
    }
    int rc;
    SqlRow row;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        // The same row object is refilled on every step, so take must copy what it wants to keep.
        row.clear();
        const int count = sqlite3_column_count(raw);
        for (int c = 0; c < count; ++c) {
            if (sqlite3_column_type(raw, c) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                // SQLite converts numbers to text here, so 42 arrives as "42". The pointer is null
                // for an empty value, and the size is asked for after the conversion it depends
                // on.
                const auto* data = static_cast<const char*>(sqlite3_column_blob(raw, c));
                row.emplace_back(
                    std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, c))));
            }
        }
        if (!take(row))
            return;
    }
    // Statements without rows, such as INSERT, also do their work in the loop's first step and end
    // here with SQLITE_DONE.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("SQL failed: ") + sqlite3_errmsg(_db));
}

Database::Transaction::Transaction(Database& db)
    : _db(db) {
    // IMMEDIATE takes the write lock at the start, so a transaction that reads and then writes
    // can't fail halfway for want of it.
    _db.exec("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (!_done) {
        // Destructors may run while another exception unwinds, and one leaving here would end the
        // process.
        try {
            _db.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Database::Transaction::commit() {
    _db.exec("COMMIT");
    // Set after COMMIT succeeds; if it throws, the destructor still rolls back.
    _done = true;
}

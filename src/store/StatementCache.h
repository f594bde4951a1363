#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace tavoru {

// The prepared statements of one connection, by their SQL text, prepared once and finalized with the
// cache. `fail` is called (and must throw) when a statement does not prepare.
class StatementCache {
public:
    StatementCache(sqlite3* db, std::function<void(const QString&)> fail);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3_stmt* get(const QByteArray& sql) const;

private:
    sqlite3* m_db;
    std::function<void(const QString&)> m_fail;
    mutable QHash<QByteArray, sqlite3_stmt*> m_statements;
};

} // namespace tavoru

#include "StatementCache.h"

#include <sqlite3.h>

namespace tavoru {

StatementCache::StatementCache(sqlite3* db, std::function<void(const QString&)> fail)
    : m_db(db)
    , m_fail(std::move(fail)) {}

StatementCache::~StatementCache() {
    for (sqlite3_stmt* prepared : std::as_const(m_statements))
        sqlite3_finalize(prepared);
}

sqlite3_stmt* StatementCache::get(const QByteArray& sql) const {
    if (sqlite3_stmt* cached = m_statements.value(sql))
        return cached;
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                           nullptr) != SQLITE_OK)
        m_fail(QStringLiteral("Error del almacén local"));
    m_statements.insert(sql, prepared);
    return prepared;
}

} // namespace tavoru

#pragma once

#include <QByteArray>

#include <sqlite3.h>

namespace tavoru {

// Makes a prepared statement ready for its next use when the scope ends, however it ends.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// Binds UTF-8 text that outlives the statement's step.
inline void bindText(sqlite3_stmt* statement, int index, const QByteArray& utf8) {
    sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC,
                        SQLITE_UTF8);
}

} // namespace tavoru

#pragma once

#include <QString>

#include <sqlite3.h>

namespace tavoru::test {

// Another program holding the store's write lock: every write of this one fails meanwhile (once
// the store's busy timeout has passed, so use a store with a short one).
class StoreWriteLock {
public:
    explicit StoreWriteLock(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreWriteLock() { release(); }
    StoreWriteLock(const StoreWriteLock&) = delete;
    StoreWriteLock& operator=(const StoreWriteLock&) = delete;

    bool held() const { return m_held; }
    void release() {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

} // namespace tavoru::test

/*
 * Opens a store in a temporary folder named by TAVORU_DATA_DIR, and links live objects into a
 * stack whose top current() uses.
 */
#include "TempStore.h"

namespace tavoru::test {

namespace {
TempStore*& newest() {
    static TempStore* store = nullptr;
    return store;
}
} // namespace

TempStore::TempStore(std::optional<int> writeTimeoutMs)
    : m_previousDataDir(qgetenv("TAVORU_DATA_DIR")) {
    qputenv("TAVORU_DATA_DIR", m_dir.path().toUtf8());
    m_store = writeTimeoutMs ? std::make_unique<KeyValueStore>(storePath(), *writeTimeoutMs)
                             : std::make_unique<KeyValueStore>(storePath());
    m_previous = newest();
    newest() = this;
}

TempStore::~TempStore() {
    // Nested objects must go newest first, or current() would return to the wrong one.
    newest() = m_previous;
    m_store.reset();
    // A variable that was set but empty before comes back unset.
    if (m_previousDataDir.isEmpty())
        qunsetenv("TAVORU_DATA_DIR");
    else
        qputenv("TAVORU_DATA_DIR", m_previousDataDir);
}

KeyValueStore& TempStore::current() {
    if (!newest())
        throw StoreError("no test store is open");
    return newest()->store();
}

QString TempStore::storePath() const {
    return m_dir.path() + QStringLiteral("/tavoru.sqlite");
}

} // namespace tavoru::test

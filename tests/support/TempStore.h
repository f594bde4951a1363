#pragma once

#include "KeyValueStore.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tavoru::test {

// A fresh data folder with its own store, installed as TAVORU_DATA_DIR for the lifetime of the
// object. `writeTimeoutMs`: how long the store's writes wait while another connection holds the file
// (the store's default when none), short where a test provokes a failing write.
class TempStore {
public:
    explicit TempStore(std::optional<int> writeTimeoutMs = std::nullopt);
    ~TempStore();

    KeyValueStore& store() { return *m_store; }
    // The store of the newest TempStore alive, for helpers of tests that make one at a time.
    static KeyValueStore& current();
    // Closes the store, so that only other connections use the file.
    void close() { m_store.reset(); }
    QString dir() const { return m_dir.path(); }
    QString storePath() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousDataDir;
    std::unique_ptr<KeyValueStore> m_store;
    TempStore* m_previous = nullptr;
};

} // namespace tavoru::test

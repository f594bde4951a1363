#pragma once

#include "KeyValueStore.h"

#include <QTemporaryDir>

namespace tavoru::test {

// A fresh data folder with its own store, installed as the process-wide store and as
// TAVORU_DATA_DIR for the lifetime of the object.
class TempStore {
public:
    TempStore();
    ~TempStore();

    KeyValueStore& store() { return KeyValueStore::instance(); }
    QString dir() const { return m_dir.path(); }
    QString storePath() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousDataDir;
};

} // namespace tavoru::test

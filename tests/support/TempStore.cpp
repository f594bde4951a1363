#include "TempStore.h"

namespace tavoru::test {

TempStore::TempStore() : m_previousDataDir(qgetenv("TAVORU_DATA_DIR")) {
    qputenv("TAVORU_DATA_DIR", m_dir.path().toUtf8());
    KeyValueStore::setInstance(std::make_unique<KeyValueStore>(storePath()));
}

TempStore::~TempStore() {
    KeyValueStore::setInstance(nullptr);
    if (m_previousDataDir.isEmpty())
        qunsetenv("TAVORU_DATA_DIR");
    else
        qputenv("TAVORU_DATA_DIR", m_previousDataDir);
}

QString TempStore::storePath() const { return m_dir.path() + QStringLiteral("/tavoru.sqlite"); }

} // namespace tavoru::test

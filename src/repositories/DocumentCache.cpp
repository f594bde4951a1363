/*
 * Holds one process-wide hash from store id and key to a parsed value and the revision it was
 * parsed from. A lookup under another revision misses, and the next `put` for that key overwrites
 * the stale entry.
 */
#include "DocumentCache.h"

namespace tavoru {

QHash<std::pair<quint64, QString>, DocumentCache::Entry>& DocumentCache::entries() {
    static QHash<std::pair<quint64, QString>, Entry> instance;
    return instance;
}

std::shared_ptr<const void> DocumentCache::find(quint64 storeId, const QString& key, quint64 revision) {
    const auto it = entries().constFind({storeId, key});
    if (it == entries().cend() || it->revision != revision)
        return nullptr;
    // The caller gets shared ownership, so the value outlives a later `put` or `clear`.
    return it->parsed;
}

void DocumentCache::put(quint64 storeId, const QString& key, quint64 revision,
                        std::shared_ptr<const void> parsed) {
    entries().insert({storeId, key}, Entry{revision, std::move(parsed)});
}

void DocumentCache::clear() {
    entries().clear();
}

} // namespace tavoru

#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <utility>

namespace tavoru {

// Parsed forms of stored documents, process-wide. An entry is used only while the store reports the
// same revision of its key, so it is never older than the stored text: repositories keep the
// behaviour of reading the whole document each time without paying for the parse each time.
class DocumentCache {
public:
    static std::shared_ptr<const void> find(quint64 storeId, const QString& key, quint64 revision);
    static void put(quint64 storeId, const QString& key, quint64 revision,
                    std::shared_ptr<const void> parsed);
    static void clear();

private:
    struct Entry {
        quint64 revision = 0;
        std::shared_ptr<const void> parsed;
    };
    static QHash<std::pair<quint64, QString>, Entry>& entries();
};

} // namespace tavoru

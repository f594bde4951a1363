#include "ReplacedDocument.h"

#include "RecordKinds.h"
#include "RecordRows.h"

namespace tavoru {

void setAsideIfUnreadable(KeyValueStore& store, WriteBatch& batch, const QString& key) {
    if (!recordKindOf(key))
        return;
    // An empty text holds nothing worth keeping, whatever the kind's policy.
    const auto unusable = detail::unusableTextOf(store, key);
    if (unusable && !unusable->text.isEmpty())
        detail::setAsideUnreadable(batch, key, unusable->text, unusable->reason);
}

} // namespace tavoru

#pragma once

#include "KeyValueStore.h"

#include <QString>

namespace tavoru {

// Before `batch` replaces the stored record document of `key` wholesale (a cloud download), sets
// its text aside within the same batch when it cannot be read as that kind of record, as every
// repository write does. Keys that hold no record document are left alone.
void setAsideIfUnreadable(KeyValueStore& store, WriteBatch& batch, const QString& key);

} // namespace tavoru

#pragma once

#include "JsonReader.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tavoru {

// Reading helpers shared by the records, on top of JsonObject's typed accessors.

// Whole numbers held as int: a stored value outside int's range is a format error rather than a
// silently wrapped number.
int requiredInt(const JsonObject& object, std::string_view key);
std::optional<int> optionalInt(const JsonObject& object, std::string_view key);

// Text under `key`, or nothing when it is missing, null or of another type. For lenient fields only.
std::optional<QString> textIfAny(const JsonObject& object, std::string_view key);

} // namespace tavoru

#include "RecordJson.h"

#include <limits>

namespace tavoru {

namespace {

int narrow(qint64 value, std::string_view key) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw RecordFormatError(std::string("campo \"").append(key).append("\": fuera de rango"));
    return int(value);
}

} // namespace

int requiredInt(const JsonObject& object, std::string_view key) {
    return narrow(object.requiredInteger(key), key);
}

std::optional<int> optionalInt(const JsonObject& object, std::string_view key) {
    const auto value = object.optionalInteger(key);
    if (!value)
        return std::nullopt;
    return narrow(*value, key);
}

std::optional<QString> textIfAny(const JsonObject& object, std::string_view key) {
    try {
        return object.optionalString(key);
    } catch (const RecordFormatError&) {
        return std::nullopt;
    }
}

} // namespace tavoru

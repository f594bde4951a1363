#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// Keeps keys in the order they were written or received (rows are stored as sent).
using Json = nlohmann::ordered_json;

namespace json {

// Deeper request bodies are refused: every document the clients send is a few levels deep, and a deep one
// would exhaust the stack of whatever walks it recursively (copying, dumping, destroying).
inline constexpr int kMaxDepth = 64;

// Parses text as JSON; a discarded value when it is not JSON or nests arrays/objects deeper than kMaxDepth.
Json parseRequest(std::string_view text);

} // namespace json

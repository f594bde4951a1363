#pragma once

#include <nlohmann/json.hpp>

// Keeps keys in the order they were written or received (rows are stored as sent).
using Json = nlohmann::ordered_json;

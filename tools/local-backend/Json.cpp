#include "Json.h"

#include <algorithm>

namespace json {

namespace {

// The deepest nesting of arrays and objects, looking no further than limit + 1 levels.
int nestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

Json parseRequest(std::string_view text) {
    // Counted before parsing, so a hostile body never becomes a value at all.
    if (nestingDepth(text, kMaxDepth) > kMaxDepth)
        return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

} // namespace json

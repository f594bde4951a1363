#include "JsonArraySpans.h"

namespace tavoru {

namespace {

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The index just past the string that opens at `i` (a quote).
qsizetype skipString(const QByteArray& text, qsizetype i) {
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return i;
}

} // namespace

QList<TextSpan> jsonArrayElementSpans(const QByteArray& text) {
    QList<TextSpan> spans;
    qsizetype i = text.indexOf('[');
    if (i < 0)
        return spans;
    ++i;
    int depth = 0;
    qsizetype start = -1;
    qsizetype lastEnd = -1; // just past the last non-space character of the current element
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isJsonSpace(c))
            continue;
        if (depth == 0 && (c == ',' || c == ']')) {
            if (start >= 0)
                spans.append({start, lastEnd - start});
            if (c == ']')
                break;
            start = -1;
            continue;
        }
        if (start < 0)
            start = i;
        if (c == '"') {
            i = skipString(text, i) - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
        lastEnd = i + 1;
    }
    return spans;
}

} // namespace tavoru

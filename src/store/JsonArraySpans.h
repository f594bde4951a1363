#pragma once

#include <QByteArray>
#include <QList>

namespace tavoru {

// Where each element of a top-level JSON array lies in its text, exactly as written (without the
// whitespace around it). `validJson` must already be known to be a valid JSON array.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
QList<TextSpan> jsonArrayElementSpans(const QByteArray& validJson);

} // namespace tavoru

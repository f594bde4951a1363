/*
 * Builds compact JSON by appending straight to a byte array owned by the caller, which must
 * outlive the writer. Every key, value and opening bracket first passes through separate(), which
 * decides on the comma from a stack with one flag per open container and from whether a key was
 * just written. The calls must nest properly, with a value after each key, since the writer does
 * not check this. Strings and doubles go through the two free functions, except plain ASCII
 * QStrings, which are copied directly.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tavoru {

void appendJsonString(QByteArray& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.append('"');
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Bytes of multi-byte UTF-8 characters are 0x80 and up; as signed char they would be
        // negative and be taken for control characters.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Ordinary bytes are copied in runs, not singly. For a"b the quote flushes "a" and moves
        // runStart past itself; the append after the loop writes "b".
        out.append(utf8.data() + runStart, qsizetype(i - runStart));
        runStart = i + 1;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escape, 6);
        }
        }
    }
    out.append(utf8.data() + runStart, qsizetype(utf8.size() - runStart));
    out.append('"');
}

QByteArray formatJsonDouble(double number) {
    if (!std::isfinite(number))
        throw std::invalid_argument("JSON cannot hold a non-finite number");
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    QByteArray text(buffer, result.ptr - buffer);
    // to_chars writes 9.0 as "9", which would read back as an integer, so ".0" is added. Text such
    // as "8.5" or "1e+30" already shows it is a double.
    if (!text.contains('.') && !text.contains('e'))
        text.append(".0");
    return text;
}

void JsonWriter::separate() {
    // The comma was settled when the key was written, so its value adds none. For {"a":1,"b":2},
    // key a finds the flag true and clears it, 1 skips through here, and key b finds it false and
    // writes the comma.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_out.append(',');
        m_first.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    // This must run before the push, so that the comma belongs to the enclosing container and not
    // to the new one.
    separate();
    m_out.append('{');
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    m_out.append('}');
    m_first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    m_out.append('[');
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    m_out.append(']');
    m_first.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    // Keys are the program's own plain ASCII names: no escaping needed.
    m_out.append('"').append(name.data(), qsizetype(name.size())).append("\":", 2);
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(const QString& text) {
    separate();
    // Identifiers, dates and most names are plain ASCII: copy them without a UTF-8 conversion,
    // falling back to the general path at the first character that is not.
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    const qsizetype start = m_out.size();
    m_out.resize(start + size + 2);
    // The pointer is taken after the resize, which may move the buffer.
    char* out = m_out.data() + start;
    *out++ = '"';
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c < 0x20 || c >= 0x80 || c == u'"' || c == u'\\') {
            // Cutting back to start drops the half-written copy but keeps any comma already placed
            // by separate(), which must not run twice.
            m_out.resize(start);
            const QByteArray utf8 = text.toUtf8();
            appendJsonString(m_out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
            return *this;
        }
        *out++ = char(c);
    }
    *out = '"';
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view utf8) {
    separate();
    appendJsonString(m_out, utf8);
    return *this;
}

// String literals do not land here because of the const char* overload; without it they would
// convert to bool.
JsonWriter& JsonWriter::value(bool flag) {
    separate();
    m_out.append(flag ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::value(qint64 number) {
    separate();
    m_out.append(QByteArray::number(number));
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    const QByteArray text = formatJsonDouble(number); // may throw before anything is written
    separate();
    m_out.append(text);
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    m_out.append("null");
    return *this;
}

JsonWriter& JsonWriter::raw(const QByteArray& json) {
    separate();
    m_out.append(json);
    return *this;
}

} // namespace tavoru

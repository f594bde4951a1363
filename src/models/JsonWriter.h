#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace tavoru {

// Compact, order-preserving JSON writer for the stored documents. Keys come out in the order they
// are written; doubles use the shortest text that reads back exactly and always show a fraction or
// an exponent (9.0, 8.5). Throws std::invalid_argument on a non-finite number, which JSON cannot hold.
class JsonWriter {
public:
    explicit JsonWriter(QByteArray& out)
        : m_out(out) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // `name` is written as it is: keys are plain ASCII names without quotes or backslashes.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(const QString& text);
    JsonWriter& value(std::string_view utf8);
    JsonWriter& value(const char* utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(bool flag);
    JsonWriter& value(int number) { return value(qint64(number)); }
    JsonWriter& value(qint64 number);
    JsonWriter& value(double number);
    JsonWriter& null();
    // An already serialised JSON value, inserted as it is.
    JsonWriter& raw(const QByteArray& json);

    JsonWriter& value(const std::optional<QString>& text) { return text ? value(*text) : null(); }
    JsonWriter& value(const std::optional<int>& number) { return number ? value(*number) : null(); }

private:
    void separate();

    QByteArray& m_out;
    std::vector<bool> m_first; // one entry per open container: no element written yet
    bool m_afterKey = false;
};

// Writes `records` (each with writeJson(JsonWriter&)) as one JSON array: the stored document form.
template <typename Records> void writeRecordArray(JsonWriter& writer, const Records& records) {
    writer.beginArray();
    for (const auto& record : records)
        record.writeJson(writer);
    writer.endArray();
}

template <typename Records> QByteArray recordArrayJson(const Records& records) {
    QByteArray text;
    JsonWriter writer(text);
    writeRecordArray(writer, records);
    return text;
}

// Each record's JSON text on its own: the stored row form.
template <typename Records> QList<QByteArray> recordRowsJson(const Records& records) {
    QList<QByteArray> rows;
    rows.reserve(records.size());
    for (const auto& record : records) {
        QByteArray json;
        JsonWriter writer(json);
        record.writeJson(writer);
        rows.append(std::move(json));
    }
    return rows;
}

// Appends `text` as a JSON string literal (quotes and escapes).
void appendJsonString(QByteArray& out, std::string_view utf8);
// The shortest exact text of a finite double, always with a fraction or exponent.
QByteArray formatJsonDouble(double number);

} // namespace tavoru

#pragma once

#include "RecordFormatError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <simdjson.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tavoru {

// Texts already made for one document, by their UTF-8 bytes (views into the parser's memory).
using StringInterner = std::unordered_map<std::string_view, QString>;

// Read-only view of one JSON object of a parsed document. Accessors throw RecordFormatError when a
// value does not have the type asked for; key order is kept, so an object can be written back as read.
class JsonObject {
public:
    explicit JsonObject(simdjson::dom::object object, StringInterner* interner = nullptr)
        : m_object(object)
        , m_interner(interner) {}

    bool contains(std::string_view key) const;
    // The first of `keys` that is present (a null value counts as present), or an empty view.
    std::string_view firstPresent(std::initializer_list<std::string_view> keys) const;

    QString requiredString(std::string_view key) const;
    // As requiredString, for references that repeat across a document (a group's or a student's
    // id): equal texts share one QString, which saves an allocation and memory per record.
    QString requiredSharedString(std::string_view key) const;
    // Missing or null gives nothing; text gives the text; any other type fails.
    std::optional<QString> optionalString(std::string_view key) const;
    // Missing or null gives `fallback`.
    bool booleanOr(std::string_view key, bool fallback) const;
    qint64 requiredInteger(std::string_view key) const;
    std::optional<qint64> optionalInteger(std::string_view key) const;
    // Any JSON number, held as a double.
    double requiredNumber(std::string_view key) const;
    QDateTime requiredDateTime(std::string_view key) const;
    std::optional<QDateTime> optionalDateTime(std::string_view key) const;
    QDate requiredDate(std::string_view key) const;
    // Calls `each` for every element of the array under `key`; missing or null gives no call.
    void forEachObject(std::string_view key, const std::function<void(const JsonObject&)>& each) const;

    // The object as compact JSON text, keys in their original order.
    QByteArray toJson() const;
    // Calls `each` for every key in order with its value as compact JSON text.
    void
    forEachField(const std::function<void(std::string_view key, const QByteArray& valueJson)>& each) const;
    // The value under `key` as compact JSON text, or nothing when the key is missing.
    std::optional<QByteArray> rawValue(std::string_view key) const;

private:
    std::optional<simdjson::dom::element> valueOf(std::string_view key) const;

    simdjson::dom::object m_object;
    StringInterner* m_interner = nullptr;
};

// A parsed JSON text. Owns the parser's memory: the objects it hands out live as long as it does.
class JsonDocument {
public:
    // Records nest a few levels; anything deeper is not one of ours and is refused outright.
    static constexpr std::size_t kMaxDepth = 64;

    // Throws RecordFormatError when `text` is not JSON or nests deeper than kMaxDepth.
    static JsonDocument parse(const QByteArray& text);

    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    // Throws RecordFormatError unless the document is an object.
    JsonObject object() const;
    // Calls `each` for every element of the top-level array in order. Throws RecordFormatError
    // unless the document is an array whose elements are all objects.
    void forEachObject(const std::function<void(const JsonObject&)>& each) const;
    // Number of elements of a top-level array (0 for other documents).
    std::size_t arraySize() const;

private:
    JsonDocument();

    std::unique_ptr<simdjson::dom::parser> m_parser;
    std::unique_ptr<StringInterner> m_interner;
    simdjson::dom::element m_root;
};

// Parses `text` as a JSON array of records of type T (T::fromJson(const JsonObject&)).
template <typename T, typename List> List parseRecordArray(const QByteArray& text) {
    const JsonDocument document = JsonDocument::parse(text);
    List records;
    records.reserve(qsizetype(document.arraySize()));
    document.forEachObject([&](const JsonObject& object) { records.append(T::fromJson(object)); });
    return records;
}

} // namespace tavoru

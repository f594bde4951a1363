/*
 * Reads records out of JSON through simdjson's DOM and turns its error codes into
 * RecordFormatError with a message naming the key at fault. A JsonDocument parses the text and
 * owns the tree; the JsonObject views it hands out look up a key through valueOf and then convert
 * the value. All views of one document share its interner, so repeated ids end up as one QString.
 * Both the views and the interner's keys point into the parser's memory, so neither may be used
 * after the document is gone.
 */
#include "JsonReader.h"

#include "IsoDate.h"

#include <algorithm>

namespace tavoru {

namespace {

// Never returning is part of the contract: callers dereference an optional right after the check
// that calls this.
[[noreturn]] void fail(std::string_view key, const char* problem) {
    throw RecordFormatError(std::string("campo \"").append(key).append("\": ").append(problem));
}

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

std::optional<simdjson::dom::element> JsonObject::valueOf(std::string_view key) const {
    simdjson::dom::element element;
    // Any lookup error counts as a missing key. A key holding null is found, so each accessor
    // decides for itself what null means.
    if (m_object.at_key(key).get(element) != simdjson::SUCCESS)
        return std::nullopt;
    return element;
}

bool JsonObject::contains(std::string_view key) const {
    return valueOf(key).has_value();
}

std::string_view JsonObject::firstPresent(std::initializer_list<std::string_view> keys) const {
    for (std::string_view key : keys) {
        if (contains(key))
            return key;
    }
    // An empty view stands for no match, so callers must test for it before using the result as a
    // key.
    return {};
}

QString JsonObject::requiredString(std::string_view key) const {
    const auto value = valueOf(key);
    if (!value)
        fail(key, "falta");
    std::string_view text;
    // Null ends here too, reported as a wrong type and not as missing, unlike in requiredInteger
    // and requiredNumber.
    if (value->get_string().get(text) != simdjson::SUCCESS)
        fail(key, "no es texto");
    return toQString(text);
}

QString JsonObject::requiredSharedString(std::string_view key) const {
    // A view built without an interner still works; its strings are just not shared.
    if (!m_interner)
        return requiredString(key);
    const auto value = valueOf(key);
    if (!value)
        fail(key, "falta");
    std::string_view text;
    if (value->get_string().get(text) != simdjson::SUCCESS)
        fail(key, "no es texto");
    auto it = m_interner->find(text);
    // The map key is the view into the parser's memory, not a copy, so looking up a repeated id
    // allocates nothing. The QString is made on the first sighting and later calls return
    // implicitly shared copies of it.
    if (it == m_interner->end())
        it = m_interner->emplace(text, toQString(text)).first;
    return it->second;
}

std::optional<QString> JsonObject::optionalString(std::string_view key) const {
    const auto value = valueOf(key);
    if (!value || value->is_null())
        return std::nullopt;
    std::string_view text;
    if (value->get_string().get(text) != simdjson::SUCCESS)
        fail(key, "no es texto");
    return toQString(text);
}

bool JsonObject::booleanOr(std::string_view key, bool fallback) const {
    const auto value = valueOf(key);
    if (!value || value->is_null())
        return fallback;
    bool flag = false;
    if (value->get_bool().get(flag) != simdjson::SUCCESS)
        fail(key, "no es booleano");
    return flag;
}

qint64 JsonObject::requiredInteger(std::string_view key) const {
    // Null and a missing key both come back empty from optionalInteger, so both are reported as
    // "falta".
    const auto value = optionalInteger(key);
    if (!value)
        fail(key, "falta");
    return *value;
}

std::optional<qint64> JsonObject::optionalInteger(std::string_view key) const {
    const auto value = valueOf(key);
    if (!value || value->is_null())
        return std::nullopt;
    int64_t number = 0;
    // There is no rounding or narrowing: 9.0 is a double to simdjson and fails, as does a whole
    // number beyond the signed 64-bit range.
    if (value->get_int64().get(number) != simdjson::SUCCESS)
        fail(key, "no es entero");
    return qint64(number);
}

double JsonObject::requiredNumber(std::string_view key) const {
    const auto value = valueOf(key);
    if (!value || value->is_null())
        fail(key, "falta");
    double number = 0;
    // Whole numbers are converted, so both 9 and 9.0 read as 9.0 here.
    if (value->get_double().get(number) != simdjson::SUCCESS)
        fail(key, "no es número");
    return number;
}

QDateTime JsonObject::requiredDateTime(std::string_view key) const {
    const auto value = optionalDateTime(key);
    if (!value)
        fail(key, "falta");
    return *value;
}

std::optional<QDateTime> JsonObject::optionalDateTime(std::string_view key) const {
    const auto text = optionalString(key);
    if (!text)
        return std::nullopt;
    // Text that is present but unreadable fails even though the field is optional; nothing is
    // returned just for a missing key or null.
    const auto value = parseIsoDateTime(*text);
    if (!value)
        fail(key, "no es una fecha ISO-8601");
    return value;
}

QDate JsonObject::requiredDate(std::string_view key) const {
    // Straight to the day: building a local date-time would consult the time-zone database for
    // every mark of the attendance document.
    const auto date = parseIsoDate(requiredString(key));
    if (!date)
        fail(key, "no es una fecha ISO-8601");
    return *date;
}

void JsonObject::forEachObject(std::string_view key,
                               const std::function<void(const JsonObject&)>& each) const {
    const auto value = valueOf(key);
    if (!value || value->is_null())
        return;
    simdjson::dom::array array;
    if (value->get_array().get(array) != simdjson::SUCCESS)
        fail(key, "no es una lista");
    for (simdjson::dom::element element : array) {
        simdjson::dom::object object;
        // Elements are checked as they are reached, so the callback has already run for those
        // before a bad one. A caller that needs all or nothing must collect first.
        if (element.get_object().get(object) != simdjson::SUCCESS)
            fail(key, "un elemento no es un objeto");
        // The interner is passed down so that ids in nested objects share strings with the rest of
        // the document.
        each(JsonObject(object, m_interner));
    }
}

QByteArray JsonObject::toJson() const {
    const std::string text = simdjson::minify(m_object);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void JsonObject::forEachField(
    const std::function<void(std::string_view key, const QByteArray& valueJson)>& each) const {
    for (const auto field : m_object) {
        const std::string text = simdjson::minify(field.value);
        each(field.key, QByteArray(text.data(), qsizetype(text.size())));
    }
}

std::optional<QByteArray> JsonObject::rawValue(std::string_view key) const {
    const auto value = valueOf(key);
    // A key holding null goes on and gives the text "null", which keeps it distinct from a missing
    // key.
    if (!value)
        return std::nullopt;
    const std::string text = simdjson::minify(*value);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Both parts live on the heap because m_root points into the parser and the views hold the
// interner's address; moving the document then leaves those addresses unchanged.
JsonDocument::JsonDocument()
    : m_parser(std::make_unique<simdjson::dom::parser>())
    , m_interner(std::make_unique<StringInterner>()) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
// The parser held before the assignment is freed, so views taken from the overwritten document
// become invalid.
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::parse(const QByteArray& text) {
    JsonDocument document;
    // Texts read from the store carry spare capacity, which saves the parser a copy.
    const bool padded = text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    // The depth limit is set by this call, so it must come before parse. The floor of 64 bytes
    // gives even an empty text a working buffer.
    if (document.m_parser->allocate(std::max<std::size_t>(std::size_t(text.size()), 64), kMaxDepth) !=
        simdjson::SUCCESS)
        throw RecordFormatError("JSON inválido: sin memoria para leerlo");
    // The last argument asks simdjson to copy the text into a padded buffer when the spare
    // capacity is too small. Strings are unescaped into the parser's own memory, so the text need
    // not outlive this call.
    const auto error =
        document.m_parser->parse(text.constData(), std::size_t(text.size()), !padded).get(document.m_root);
    if (error != simdjson::SUCCESS)
        throw RecordFormatError(std::string("JSON inválido: ") + simdjson::error_message(error));
    return document;
}

JsonObject JsonDocument::object() const {
    simdjson::dom::object object;
    if (m_root.get_object().get(object) != simdjson::SUCCESS)
        throw RecordFormatError("el documento no es un objeto JSON");
    return JsonObject(object, m_interner.get());
}

void JsonDocument::forEachObject(const std::function<void(const JsonObject&)>& each) const {
    simdjson::dom::array array;
    if (m_root.get_array().get(array) != simdjson::SUCCESS)
        throw RecordFormatError("el documento no es una lista JSON");
    for (simdjson::dom::element element : array) {
        simdjson::dom::object object;
        if (element.get_object().get(object) != simdjson::SUCCESS)
            throw RecordFormatError("un elemento de la lista no es un objeto");
        each(JsonObject(object, m_interner.get()));
    }
}

std::size_t JsonDocument::arraySize() const {
    simdjson::dom::array array;
    // Other documents give 0 without an error because parseRecordArray uses the count just to
    // reserve space; its forEachObject call then throws for them.
    if (m_root.get_array().get(array) != simdjson::SUCCESS)
        return 0;
    return array.size();
}

} // namespace tavoru

/*
 * Turns the query string of a PostgREST-style request into a structured query and tests stored
 * JSON rows against it. urlParams decodes the URL into name and value pairs, parse checks them
 * against the table's columns and fills a RowQuery, and matches and project then work on one row
 * at a time. The parsed order, limit and offset are only recorded here, for the code that handles
 * the whole set of rows. parse has to succeed first: the comparison helpers rely on it for a known
 * operator and at least one value per filter.
 */
#include "RowQuery.h"

#include "TableSchema.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace {

// Names that parse must not take for column filters. on_conflict and columns have no branch of
// their own in parse, so they pass through without effect or error.
const std::set<std::string> kReserved{"select", "order", "limit", "offset", "on_conflict", "columns"};

// The separator added to the end flushes the last part, so the result has at least one element,
// even for empty text; parse relies on that when it reads parts[0]. Empty parts are kept: "a, b,"
// gives "a", "b" and "".
std::vector<std::string> splitTrimmed(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string current;
    for (const char c : text + separator) {
        if (c == separator) {
            const auto first = current.find_first_not_of(" \t");
            const auto last = current.find_last_not_of(" \t");
            parts.push_back(first == std::string::npos ? "" : current.substr(first, last - first + 1));
            current.clear();
        } else {
            current += c;
        }
    }
    return parts;
}

// The length check leaves a lone quote as it is, since that one character is both front and back.
std::string unquote(const std::string& text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2)
                                                                         : text;
}

RowQuery::Error unknownColumn(const TableSchema& table, const std::string& column) {
    return {400, "42703", "column " + table.name + "." + column + " does not exist"};
}

// Takes digits only, so a sign, a space or a decimal point fails. Eighteen digits fit in a long
// long, which keeps std::stoll from throwing. out is written only on success.
bool parseInteger(const std::string& text, long long& out) {
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    out = std::stoll(text);
    return true;
}

// Compares a stored value with a filter's text as PostgreSQL would after casting the text to the column type.
// Nothing when the value is SQL null (no comparison holds).
std::optional<int> compareToText(const Json& value, const std::string& text) {
    if (value.is_null())
        return std::nullopt;
    // Numbers compare by value, not as text: a stored 9 against "10" gives -1, while as strings
    // "10" would sort before "9". Text that std::stod cannot read throws, and the result is then
    // none rather than an error for the client.
    if (value.is_number()) {
        try {
            const double a = value.get<double>();
            const double b = std::stod(text);
            return a < b ? -1 : (a > b ? 1 : 0);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // Booleans, arrays and objects compare through their JSON text, so a stored true equals the
    // filter text "true".
    const std::string own = value.is_string() ? value.get<std::string>() : value.dump();
    return own.compare(text) < 0 ? -1 : (own == text ? 0 : 1);
}

// Evaluates the operator alone; matches applies the negation afterwards. Reading values.front()
// needs the non-empty list that parse builds.
bool holds(const RowQuery::Filter& filter, const Json& value) {
    if (filter.op == "is") {
        const std::string& what = filter.values.front();
        if (what == "null")
            return value.is_null();
        // The stored value must be a JSON boolean: a number 1 or a string "true" does not satisfy
        // is.true.
        if (what == "true" || what == "false")
            return value.is_boolean() && value.get<bool>() == (what == "true");
        return false;
    }
    if (filter.op == "in") {
        // An empty optional never equals 0, so a list item that cannot be compared with the value
        // is passed over and the others still count.
        return std::any_of(filter.values.begin(), filter.values.end(),
                           [&](const std::string& v) { return compareToText(value, v) == 0; });
    }
    const auto c = compareToText(value, filter.values.front());
    if (!c)
        return false;
    if (filter.op == "eq")
        return *c == 0;
    if (filter.op == "neq")
        return *c != 0;
    if (filter.op == "gt")
        return *c > 0;
    if (filter.op == "gte")
        return *c >= 0;
    if (filter.op == "lt")
        return *c < 0;
    return *c <= 0; // lte
}

Json columnValue(const Json& row, const std::string& column) {
    const auto it = row.find(column);
    return it == row.end() ? Json(nullptr) : *it;
}

} // namespace

std::multimap<std::string, std::string> RowQuery::urlParams(const std::string& target) {
    std::multimap<std::string, std::string> params;
    const auto question = target.find('?');
    if (question == std::string::npos)
        return params;
    const auto decode = [](std::string text) {
        // Plus signs become spaces before percent-decoding, so that a literal plus sent as %2B
        // survives: "a+b%2Bc" becomes "a b+c".
        std::replace(text.begin(), text.end(), '+', ' ');
        return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
    };
    // Pairs are cut at & and = while still encoded, so an encoded %26 or %3D stays inside its name
    // or value. Repeated names are all kept, which allows two filters on one column, such as a
    // lower and an upper bound.
    for (const std::string& pair : splitTrimmed(target.substr(question + 1), '&')) {
        if (pair.empty())
            continue;
        const auto equals = pair.find('=');
        params.emplace(decode(pair.substr(0, equals)),
                       equals == std::string::npos ? "" : decode(pair.substr(equals + 1)));
    }
    return params;
}

// Returns the first error found, or none on success. After an error, out may already hold part of
// the query and should not be used.
std::optional<RowQuery::Error> RowQuery::parse(const std::multimap<std::string, std::string>& params,
                                               const TableSchema& table, RowQuery& out) {
    for (const auto& [name, value] : params) {
        if (name == "select") {
            if (value == "*" || value.empty())
                continue;
            for (const std::string& column : splitTrimmed(value, ',')) {
                if (column == "*")
                    continue;
                if (column.find_first_of("():!") != std::string::npos)
                    return Error{400, "PGRST100",
                                 "embedding, aliases and casts are not supported: " + column};
                if (!table.hasColumn(column))
                    return unknownColumn(table, column);
                out.select.push_back(column);
            }
        } else if (name == "order") {
            for (const std::string& term : splitTrimmed(value, ',')) {
                const std::vector<std::string> parts = splitTrimmed(term, '.');
                Order order{parts[0]};
                if (!table.hasColumn(order.column))
                    return unknownColumn(table, order.column);
                // The parts after the column may come in either order: "name.desc.nullslast" sets
                // descending and keeps nulls at the end. The default place for nulls depends on
                // the final direction, so it is settled after this loop.
                for (std::size_t i = 1; i < parts.size(); ++i) {
                    if (parts[i] == "desc")
                        order.descending = true;
                    else if (parts[i] == "asc")
                        order.descending = false;
                    else if (parts[i] == "nullsfirst")
                        order.nullsFirst = true;
                    else if (parts[i] == "nullslast")
                        order.nullsFirst = false;
                    else
                        return Error{400, "PGRST100", "\"failed to parse order (" + value + ")\""};
                }
                // PostgreSQL puts nulls last when ascending and first when descending, unless told otherwise.
                if (term.find("nulls") == std::string::npos)
                    order.nullsFirst = order.descending;
                out.order.push_back(order);
            }
        } else if (name == "limit") {
            long long limit = 0;
            if (!parseInteger(value, limit))
                return Error{400, "PGRST100", "\"failed to parse limit (" + value + ")\""};
            out.limit = limit;
        } else if (name == "offset") {
            if (!parseInteger(value, out.offset))
                return Error{400, "PGRST100", "\"failed to parse offset (" + value + ")\""};
        } else if (!kReserved.count(name)) {
            // The name is the column itself, as in "age=gte.18", so a misspelt parameter is
            // reported as an unknown column instead of being ignored.
            if (!table.hasColumn(name))
                return unknownColumn(table, name);
            Filter filter;
            filter.column = name;
            std::string rest = value;
            if (rest.rfind("not.", 0) == 0) {
                filter.negated = true;
                rest = rest.substr(4);
            }
            // Only the first dot after an optional "not." separates the operator, so dots in the
            // operand survive: "not.eq.a.b" gives a negated eq with the operand "a.b".
            const auto dot = rest.find('.');
            filter.op = rest.substr(0, dot);
            const std::string operand = dot == std::string::npos ? "" : rest.substr(dot + 1);
            static const std::set<std::string> kOps{"eq", "neq", "gt", "gte", "lt", "lte", "is", "in"};
            if (dot == std::string::npos || !kOps.count(filter.op))
                return Error{400, "PGRST100",
                             "\"failed to parse filter (" + value + ")\" (line 1, column 1)"};
            if (filter.op == "in") {
                // The length test comes first because front() and back() need a non-empty string.
                // For "in.(1,2)" the operand is "(1,2)", and the values become "1" and "2".
                if (operand.size() < 2 || operand.front() != '(' || operand.back() != ')')
                    return Error{400, "PGRST100",
                                 "\"failed to parse filter (" + value + ")\" (line 1, column 4)"};
                for (const std::string& item : splitTrimmed(operand.substr(1, operand.size() - 2), ','))
                    filter.values.push_back(unquote(item));
            } else {
                filter.values.push_back(operand);
            }
            out.filters.push_back(filter);
        }
    }
    return std::nullopt;
}

bool RowQuery::matches(const Json& row) const {
    // Filters are joined with AND, and a query without filters matches every row.
    return std::all_of(filters.begin(), filters.end(), [&](const Filter& filter) {
        const Json value = columnValue(row, filter.column);
        // SQL three-valued logic: a negated comparison with null is still not true.
        if (value.is_null() && filter.op != "is")
            return false;
        // The inequality works as exclusive or: for a stored 5, "not.eq.5" gives true != true, so
        // the row is left out.
        return holds(filter, value) != filter.negated;
    });
}

Json RowQuery::project(const Json& row, const TableSchema& table) const {
    Json out = Json::object();
    // Columns the document lacks are written as null, so all rows projected by one query have the
    // same keys.
    for (const std::string& column : select.empty() ? table.columns : select)
        out[column] = columnValue(row, column);
    return out;
}

#include "RestService.h"

#include "Caller.h"
#include "Crypto.h"
#include "Database.h"
#include "HttpErrors.h"
#include "HttpServer.h"
#include "RowQuery.h"
#include "TableSchema.h"

#include <httplib.h>

#include <algorithm>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

const char* const kObjectMediaType = "application/vnd.pgrst.object+json";

struct Prefer {
    std::string returning = "minimal";
    std::string resolution; // merge-duplicates, ignore-duplicates
    bool missingDefault = false;
    bool countExact = false;
};

Prefer parsePrefer(const httplib::Request& request) {
    Prefer prefer;
    for (std::size_t i = 0; i < request.get_header_value_count("Prefer"); ++i) {
        std::string all = request.get_header_value("Prefer", i);
        std::stringstream stream(all);
        std::string item;
        while (std::getline(stream, item, ',')) {
            item.erase(0, item.find_first_not_of(' '));
            item.erase(item.find_last_not_of(' ') + 1);
            if (item.rfind("return=", 0) == 0)
                prefer.returning = item.substr(7);
            else if (item.rfind("resolution=", 0) == 0)
                prefer.resolution = item.substr(11);
            else if (item == "missing=default")
                prefer.missingDefault = true;
            else if (item == "count=exact")
                prefer.countExact = true;
        }
    }
    return prefer;
}

std::string rowOwner(const Json& row) {
    const auto it = row.find("user_id");
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string keyText(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

bool visibleTo(const Caller& caller, const TableSchema& table, const Json& row) {
    const std::string owner = rowOwner(row);
    if (owner == caller.userId)
        return true;
    return owner.empty() && !table.sharedWhenNull.empty() &&
           (!row.contains(table.sharedWhenNull) || row[table.sharedWhenNull].is_null());
}

// The first NOT NULL column the row leaves empty, if any. The change number is not looked at: the server
// numbers the row once it knows it is written (in PostgreSQL the trigger does, before this check).
std::optional<std::string> nullViolation(const TableSchema& table, const Json& row) {
    if (!row.contains(table.key) || row[table.key].is_null())
        return table.key;
    for (const std::string& column : table.notNull)
        if (column != table.changeSeq && (!row.contains(column) || row[column].is_null()))
            return column;
    return std::nullopt;
}

void notNullError(httplib::Response& response, const TableSchema& table, const std::string& column) {
    http::restError(response, 400, "23502",
                    "null value in column \"" + column + "\" of relation \"" + table.name +
                        "\" violates not-null constraint");
}

void rlsViolation(httplib::Response& response, const TableSchema& table) {
    http::restError(response, 403, "42501",
                    "new row violates row-level security policy for table \"" + table.name + "\"");
}

// Privileges are checked before row-level security. Only signed-in users have any; PostgREST answers 401 when
// the request ran as anon and 403 for another role.
bool granted(httplib::Response& response, const TableSchema& table, const Caller& caller,
             const char* privilege) {
    if (caller.isUser() && table.grants.count(privilege))
        return true;
    http::restError(response, caller.role == "authenticated" ? 403 : 401, "42501",
                    "permission denied for table " + table.name);
    return false;
}

// The URL's query as a RowQuery, or nothing after answering PostgREST's error for a query that does not
// parse.
std::optional<RowQuery> parseQuery(const std::multimap<std::string, std::string>& params,
                                   const TableSchema& table, httplib::Response& response) {
    RowQuery query;
    if (const auto error = RowQuery::parse(params, table, query)) {
        http::restError(response, error->status, error->code, error->message);
        return std::nullopt;
    }
    return query;
}

// The rows a select answers, first to last (inclusive).
struct Window {
    long long first = 0;
    long long last = std::numeric_limits<long long>::max();
};

// Narrows the window to a "Range: 0-9" header (rows, as PostgREST reads it; an open end "5-" is allowed). A
// header of another form is ignored, as PostgREST does. False, after answering 416, for a lower bound above
// the upper.
bool applyRangeHeader(const httplib::Request& request, httplib::Response& response, Window& window) {
    static const std::regex kRange(R"(^\s*([0-9]{1,18})-([0-9]{0,18})\s*$)");
    std::smatch match;
    const std::string value = request.get_header_value(kItemRangeHeader);
    if (!std::regex_match(value, match, kRange))
        return true;
    const long long first = std::stoll(match[1]);
    const long long last = match[2].length() ? std::stoll(match[2]) : std::numeric_limits<long long>::max();
    if (first > last) {
        http::restError(
            response, 416, "PGRST103", "Requested range not satisfiable",
            "The lower boundary must be lower than or equal to the upper boundary in the Range header.");
        return false;
    }
    window.first = std::max(window.first, first);
    window.last = std::min(window.last, last);
    return true;
}

// The columns an insert names: ?columns= (supabase-js sends the union of the keys), else the keys of the
// objects, which must then all have the same keys.
std::optional<RowQuery::Error> payloadColumns(const std::multimap<std::string, std::string>& params,
                                              const Json& body, const TableSchema& table,
                                              std::vector<std::string>& columns) {
    const auto listed = params.find("columns");
    if (listed != params.end()) {
        std::stringstream stream(listed->second);
        std::string column;
        while (std::getline(stream, column, ',')) {
            std::erase(column, '"');
            std::erase(column, ' ');
            columns.push_back(column);
        }
    } else if (!body.empty()) {
        for (const auto& [key, value] : body.front().items())
            columns.push_back(key);
        const std::set<std::string> firstKeys(columns.begin(), columns.end());
        for (const Json& row : body) {
            std::set<std::string> keys;
            for (const auto& [key, value] : row.items())
                keys.insert(key);
            if (keys != firstKeys)
                return RowQuery::Error{400, "PGRST102", "All object keys must match"};
        }
    }
    for (const std::string& column : columns) {
        if (!table.hasColumn(column))
            return RowQuery::Error{400, "PGRST204",
                                   "Could not find the '" + column + "' column of '" + table.name +
                                       "' in the schema cache"};
        if (column == table.identity)
            return RowQuery::Error{400, "428C9",
                                   "cannot insert a non-DEFAULT value into column \"" + column + "\""};
    }
    return std::nullopt;
}

// A counter kept in meta as one request draws numbers from it: read on the first number, stored once the
// rows are written (in their transaction). Numbers are never reused, like a PostgreSQL sequence. Each table's
// identity column (upload order) has its own; change numbers come from one shared by every table.
class Counter {
public:
    Counter(Database& db, std::string key)
        : _db(db)
        , _key(std::move(key)) {}
    static Counter identity(Database& db, const TableSchema& table) { return {db, "identity:" + table.name}; }
    static Counter changes(Database& db) { return {db, "change_seq"}; }

    long long next() {
        if (!_last) {
            const auto stored = _db.query("SELECT value FROM meta WHERE key = ?", {_key});
            _last = stored.empty() || !stored.front()[0] ? 0 : std::stoll(*stored.front()[0]);
        }
        return ++*_last;
    }
    void save() {
        if (_last)
            _db.exec("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = "
                     "excluded.value",
                     {_key, std::to_string(*_last)});
    }

private:
    Database& _db;
    std::string _key;
    std::optional<long long> _last;
};

// What the server's trigger does to a row it writes: the next change number, and the moment of the
// write as the row's upload time (clients need not send it).
void stampChange(const TableSchema& table, Json& row, Counter& changes) {
    if (table.changeSeq.empty())
        return;
    row[table.changeSeq] = changes.next();
    if (table.hasColumn("updated_at"))
        row["updated_at"] = clock_now::iso();
}

// Whether text is a whole integer literal, as PostgreSQL reads one for a bigint column.
std::optional<long long> integerLiteral(const std::string& text) {
    static const std::regex kInteger(R"(^-?[0-9]{1,18}$)");
    if (!std::regex_match(text, kInteger))
        return std::nullopt;
    return std::stoll(text);
}

const char* const kEditClock = "edit_clock";

// An edit clock as PostgreSQL reads one for its bigint column: a JSON integer or an integer text.
std::optional<long long> clockValue(const Json& value) {
    if (value.is_number_integer() &&
        !(value.is_number_unsigned() &&
          value.get<unsigned long long>() > std::numeric_limits<long long>::max()))
        return value.get<long long>();
    if (value.is_string())
        return integerLiteral(value.get<std::string>());
    return std::nullopt;
}

// Stores the clock as the number it stands for; false, after answering 22P02, for a value that is not one.
// null is left to the NOT NULL check.
bool readClock(httplib::Response& response, Json& row) {
    const auto it = row.find(kEditClock);
    if (it == row.end() || it->is_null())
        return true;
    if (const auto clock = clockValue(*it)) {
        *it = *clock;
        return true;
    }
    http::restError(response, 400, "22P02", "invalid input syntax for type bigint: " + it->dump());
    return false;
}

// The migrations' guard: an edit whose clock is not newer than the stored row's leaves that row as it is (an
// edit that does not name the clock carries the stored one). A null clock passes, to fail NOT NULL later.
bool keepsStored(const TableSchema& table, const Json& stored, const Json& incoming) {
    if (table.changeSeq.empty())
        return false;
    const auto now = clockValue(incoming.value(kEditClock, Json(nullptr)));
    return now && *now <= clockValue(stored.value(kEditClock, Json(0))).value_or(0);
}

// A read of the rows table for one query: SQLite picks one table's rows, in the query's order, by the
// owner and the filters it can decide exactly through the indexes on (table, owner, upload order) and
// (table, owner, key); the other filters (residual) are tested on each row it hands over. A page in upload
// order or by key thus costs what the page holds, not the table.
//
// Filters SQLite decides: on the identity column (integers the server numbers) against integers, and on
// the primary key, compared as text (every key of the migrations is text or uuid). Values of any column
// are ordered as SQLite orders JSON values (null, numbers, text), which is PostgreSQL's order for a
// column of one type.
struct RowScan {
    std::string where; // beginning "tbl = ?"
    std::vector<SqlValue> params;
    std::string orderBy;
    RowQuery residual;
    // Rows of shared tables (published calendars) are visible without an owner: tested per row.
    bool residualVisibility = false;

    bool exact() const { return residual.filters.empty() && !residualVisibility; }
};

const char* sqlOperator(const std::string& op) {
    static const std::map<std::string, const char*> kOperators{{"eq", "="},   {"neq", "<>"}, {"gt", ">"},
                                                               {"gte", ">="}, {"lt", "<"},   {"lte", "<="}};
    const auto it = kOperators.find(op);
    return it == kOperators.end() ? nullptr : it->second;
}

std::string documentColumn(const std::string& column) {
    // Columns come from the table's allow-list, so the path is safe to write out; a literal path is what
    // lets SQLite match the expression of an index.
    return "json_extract(doc, '$." + column + "')";
}

// Adds the filter to the scan's SQL when SQLite decides it exactly; false leaves it to the per-row test.
bool pushDown(const TableSchema& table, const RowQuery::Filter& filter, RowScan& scan) {
    const bool onKey = filter.column == table.key;
    // The upload order and the change number are integers the server numbers.
    const bool onNumber = (!table.identity.empty() && filter.column == table.identity) ||
                          (!table.changeSeq.empty() && filter.column == table.changeSeq);
    if (!onKey && !onNumber)
        return false;
    std::vector<SqlValue> values;
    for (const std::string& text : filter.values) {
        if (onKey) {
            values.emplace_back(text);
        } else if (const auto number = integerLiteral(text)) {
            values.emplace_back(*number);
        } else {
            return false;
        }
    }
    const std::string column = onKey ? std::string("key") : documentColumn(filter.column);
    std::string condition;
    if (filter.op == "in") {
        if (values.empty())
            return false;
        condition = column + " IN (?";
        for (std::size_t i = 1; i < values.size(); ++i)
            condition += ",?";
        condition += ")";
    } else if (const char* op = sqlOperator(filter.op)) {
        condition = column + " " + op + " ?";
    } else {
        return false;
    }
    // A comparison with null is never true, negated or not, in SQL as in RowQuery::matches.
    scan.where += filter.negated ? " AND NOT (" + condition + ")" : " AND " + condition;
    scan.params.insert(scan.params.end(), values.begin(), values.end());
    return true;
}

// ownOnly: only the caller's own rows (what an update or delete may touch), also on shared tables.
RowScan planScan(const TableSchema& table, const Caller& caller, const RowQuery& query, bool ownOnly) {
    RowScan scan;
    scan.where = "tbl = ?";
    scan.params.emplace_back(table.name);
    if (ownOnly || table.sharedWhenNull.empty()) {
        scan.where += " AND " + documentColumn("user_id") + " = ?";
        scan.params.emplace_back(caller.userId);
    } else {
        scan.residualVisibility = true;
    }
    for (const RowQuery::Filter& filter : query.filters)
        if (!pushDown(table, filter, scan))
            scan.residual.filters.push_back(filter);
    bool unique = false;
    for (const RowQuery::Order& order : query.order) {
        unique = unique || order.column == table.key;
        scan.orderBy += (order.column == table.key ? std::string("key") : documentColumn(order.column)) +
                        (order.descending ? " DESC" : " ASC") +
                        (order.nullsFirst ? " NULLS FIRST, " : " NULLS LAST, ");
    }
    // Rows that tie stay in the order they were first stored; no two rows tie on the key.
    if (unique)
        scan.orderBy.resize(scan.orderBy.size() - 2);
    else
        scan.orderBy += "rows.seq";
    return scan;
}

} // namespace

RestService::RestService(Database& db, const ServerKeys& keys, long long maxRows,
                         std::set<std::string> failTables)
    : _db(db)
    , _keys(keys)
    , _maxRows(maxRows)
    , _failTables(std::move(failTables)) {}

std::optional<Caller> RestService::identify(const httplib::Request& request, httplib::Response& response) {
    Caller caller = Caller::identify(request, _keys);
    if (caller.token == Caller::Token::Expired) {
        response.set_header("WWW-Authenticate",
                            R"(Bearer error="invalid_token", error_description="JWT expired")");
        http::restError(response, 401, "PGRST303", "JWT expired");
        return std::nullopt;
    }
    if (caller.token == Caller::Token::Invalid) {
        http::restError(response, 401, "PGRST301", "No suitable key or wrong key type");
        return std::nullopt;
    }
    return caller;
}

const TableSchema* RestService::resolve(const httplib::Request& request, httplib::Response& response,
                                        const std::string& tableName, const char* privilege,
                                        std::optional<Caller>& caller) {
    caller = identify(request, response);
    if (!caller)
        return nullptr;
    const TableSchema* table = findTable(tableName);
    if (!table) {
        http::restError(response, 404, "PGRST205",
                        "Could not find the table 'public." + tableName + "' in the schema cache");
        return nullptr;
    }
    if (_failTables.count(table->name)) {
        http::restError(response, 500, "XX000",
                        "internal error on table \"" + table->name + "\" (--fail-table)");
        return nullptr;
    }
    return granted(response, *table, *caller, privilege) ? table : nullptr;
}

std::vector<RestService::Stored> RestService::ownMatches(const TableSchema& table, const Caller& caller,
                                                         const RowQuery& query) {
    // Rows hidden by the update and delete policies are simply not matched.
    const RowScan scan = planScan(table, caller, query, true);
    std::vector<Stored> rows;
    _db.each("SELECT key, doc FROM rows WHERE " + scan.where + " ORDER BY rows.seq", scan.params,
             [&](const SqlRow& row) {
                 Json doc = Json::parse(*row[1]);
                 if (scan.residual.matches(doc))
                     rows.push_back({*row[0], std::move(doc)});
                 return true;
             });
    return rows;
}

void RestService::respondRows(const httplib::Request& request, httplib::Response& response, int status,
                              const std::vector<Json>& rows) {
    if (request.get_header_value("Accept").find(kObjectMediaType) != std::string::npos) {
        if (rows.size() != 1) {
            http::restError(response, 406, "PGRST116", "Cannot coerce the result to a single JSON object",
                            "The result contains " + std::to_string(rows.size()) + " rows");
            return;
        }
        response.status = status;
        response.set_content(rows.front().dump(), std::string(kObjectMediaType) + "; charset=utf-8");
        return;
    }
    http::sendJson(response, status, Json(rows));
}

void RestService::select(const httplib::Request& request, httplib::Response& response,
                         const std::string& tableName) {
    std::optional<Caller> caller;
    const TableSchema* table = resolve(request, response, tableName, "SELECT", caller);
    if (!table)
        return;
    const auto query = parseQuery(RowQuery::urlParams(request.target), *table, response);
    if (!query)
        return;
    // limit/offset give the window, a Range header narrows it, and the server cap applies last, silently.
    Window window;
    window.first = query->offset;
    if (query->limit)
        window.last = window.first + *query->limit - 1;
    if (!applyRangeHeader(request, response, window))
        return;
    window.last = std::min(window.last, window.first + _maxRows - 1);

    const RowScan scan = planScan(*table, *caller, *query, false);
    const Prefer prefer = parsePrefer(request);
    const std::string select = "SELECT doc FROM rows WHERE " + scan.where + " ORDER BY " + scan.orderBy;
    const long long wanted = window.last - window.first + 1;
    std::vector<Json> page;
    long long total = 0;
    if (scan.exact()) {
        // SQLite alone picks the page (and counts through the index when asked).
        std::vector<SqlValue> params = scan.params;
        params.emplace_back(wanted);
        params.emplace_back(window.first);
        _db.each(select + " LIMIT ? OFFSET ?", params, [&](const SqlRow& row) {
            page.push_back(query->project(Json::parse(*row[0]), *table));
            return true;
        });
        if (prefer.countExact)
            total = std::stoll(
                *_db.query("SELECT count(*) FROM rows WHERE " + scan.where, scan.params).front()[0]);
    } else {
        // Rows come in order; the scan stops after the window unless every match must be counted.
        _db.each(select, scan.params, [&](const SqlRow& row) {
            const Json doc = Json::parse(*row[0]);
            if ((scan.residualVisibility && !visibleTo(*caller, *table, doc)) || !scan.residual.matches(doc))
                return true;
            if (total >= window.first && total <= window.last)
                page.push_back(query->project(doc, *table));
            ++total;
            return prefer.countExact || total <= window.last;
        });
    }
    const std::string totalText = prefer.countExact ? std::to_string(total) : "*";
    if (prefer.countExact && window.first > total) {
        response.set_header("Content-Range", "*/" + totalText);
        http::restError(response, 416, "PGRST103", "Requested range not satisfiable",
                        "An offset of " + std::to_string(window.first) +
                            " was requested, but there are only " + std::to_string(total) + " rows.");
        return;
    }

    response.set_header("Content-Range",
                        page.empty()
                            ? "*/" + totalText
                            : std::to_string(window.first) + "-" +
                                  std::to_string(window.first + static_cast<long long>(page.size()) - 1) +
                                  "/" + totalText);
    const bool partial = prefer.countExact && static_cast<long long>(page.size()) < total;
    respondRows(request, response, partial ? 206 : 200, page);
}

void RestService::insert(const httplib::Request& request, httplib::Response& response,
                         const std::string& tableName) {
    std::optional<Caller> caller;
    const TableSchema* table = resolve(request, response, tableName, "INSERT", caller);
    if (!table)
        return;
    const auto params = RowQuery::urlParams(request.target);
    const auto query = parseQuery(params, *table, response);
    if (!query)
        return;
    Json body = json::parseRequest(request.body);
    if (body.is_object())
        body = Json::array({body});
    if (!body.is_array() ||
        !std::all_of(body.begin(), body.end(), [](const Json& r) { return r.is_object(); })) {
        http::restError(response, 400, "PGRST102", "Empty or invalid json");
        return;
    }
    const Prefer prefer = parsePrefer(request);
    // ON CONFLICT DO UPDATE needs the UPDATE privilege as well.
    if (prefer.resolution == "merge-duplicates" && !granted(response, *table, *caller, "UPDATE"))
        return;
    const auto onConflict = params.find("on_conflict");
    if (onConflict != params.end() && onConflict->second != table->key) {
        http::restError(response, 400, "42P10",
                        "there is no unique or exclusion constraint matching the ON CONFLICT specification");
        return;
    }
    std::vector<std::string> columns;
    if (const auto error = payloadColumns(params, body, *table, columns)) {
        http::restError(response, error->status, error->code, error->message);
        return;
    }

    Database::Transaction transaction(_db);
    Counter identity = Counter::identity(_db, *table);
    Counter changes = Counter::changes(_db);
    std::vector<Json> written;
    bool allUpdated = true;
    for (const Json& input : body) {
        Json row = Json::object();
        for (const std::string& column : columns)
            row[column] = input.contains(column) ? input[column] : Json(nullptr);
        // Column defaults apply to columns the request does not name (listed but absent keys stay null,
        // unless Prefer: missing=default).
        for (const auto& [column, kind] : table->defaults) {
            const bool named = std::find(columns.begin(), columns.end(), column) != columns.end();
            if (!named || (prefer.missingDefault && !input.contains(column)))
                row[column] = TableSchema::defaultValue(kind, caller->userId);
        }
        // PostgreSQL checks the insert policy first, then NOT NULL, then conflicts.
        if (rowOwner(row) != caller->userId) {
            rlsViolation(response, *table);
            return;
        }
        if (const auto column = nullViolation(*table, row)) {
            notNullError(response, *table, *column);
            return;
        }
        if (!readClock(response, row))
            return;
        const std::string key = keyText(row[table->key]);
        const auto existing = _db.query("SELECT doc FROM rows WHERE tbl = ? AND key = ?", {table->name, key});
        if (existing.empty()) {
            allUpdated = false;
            if (!table->identity.empty())
                row[table->identity] = identity.next();
            if (!table->changeSeq.empty())
                stampChange(*table, row, changes);
            _db.exec("INSERT INTO rows (tbl, key, doc) VALUES (?,?,?)", {table->name, key, row.dump()});
            written.push_back(row);
            continue;
        }
        if (prefer.resolution == "ignore-duplicates")
            continue;
        if (prefer.resolution != "merge-duplicates") {
            http::restError(response, 409, "23505",
                            "duplicate key value violates unique constraint \"" + table->name + "_pkey\"",
                            "Key (" + table->key + ")=(" + key + ") already exists.");
            return;
        }
        // ON CONFLICT DO UPDATE: the existing row must pass the update policy too.
        Json merged = Json::parse(*existing.front()[0]);
        if (rowOwner(merged) != caller->userId) {
            rlsViolation(response, *table);
            return;
        }
        // merge-duplicates sets only the columns the request names, not their defaults.
        const Json stored = merged;
        for (const std::string& column : columns)
            merged[column] = row[column];
        // A stale edit still succeeds; the stored row stays as it is.
        if (keepsStored(*table, stored, merged))
            continue;
        if (!table->changeSeq.empty())
            stampChange(*table, merged, changes);
        _db.exec("UPDATE rows SET doc = ? WHERE tbl = ? AND key = ?", {merged.dump(), table->name, key});
        written.push_back(merged);
    }
    identity.save();
    changes.save();
    transaction.commit();

    if (prefer.returning != "representation") {
        response.status = 201;
        return;
    }
    std::vector<Json> rows;
    for (const Json& row : written)
        rows.push_back(query->project(row, *table));
    respondRows(request, response, !written.empty() && allUpdated ? 200 : 201, rows);
}

std::optional<RowQuery> RestService::resolveOwnWrite(const httplib::Request& request,
                                                     httplib::Response& response,
                                                     const std::string& tableName, const char* privilege,
                                                     const TableSchema*& table,
                                                     std::optional<Caller>& caller) {
    table = resolve(request, response, tableName, privilege, caller);
    if (!table)
        return std::nullopt;
    return parseQuery(RowQuery::urlParams(request.target), *table, response);
}

void RestService::update(const httplib::Request& request, httplib::Response& response,
                         const std::string& tableName) {
    std::optional<Caller> caller;
    const TableSchema* table = nullptr;
    const auto query = resolveOwnWrite(request, response, tableName, "UPDATE", table, caller);
    if (!query)
        return;
    Json changes = json::parseRequest(request.body);
    if (!changes.is_object()) {
        http::restError(response, 400, "PGRST102", "Empty or invalid json");
        return;
    }
    for (const auto& [column, value] : changes.items()) {
        if (!table->hasColumn(column)) {
            http::restError(response, 400, "PGRST204",
                            "Could not find the '" + column + "' column of '" + table->name +
                                "' in the schema cache");
            return;
        }
        if (column == table->identity) {
            http::restError(response, 400, "428C9",
                            "column \"" + column + "\" can only be updated to DEFAULT");
            return;
        }
    }
    if (!readClock(response, changes))
        return;
    Database::Transaction transaction(_db);
    Counter numbers = Counter::changes(_db);
    std::vector<Json> written;
    for (Stored& stored : ownMatches(*table, *caller, *query)) {
        if (changes.contains(table->key) && changes[table->key] != stored.doc[table->key]) {
            http::restError(response, 400, "PGRST100",
                            "changing the primary key is not supported by this server");
            return;
        }
        Json edited = stored.doc;
        for (const auto& [column, value] : changes.items())
            edited[column] = value;
        if (keepsStored(*table, stored.doc, edited))
            continue;
        stored.doc = std::move(edited);
        if (!table->changeSeq.empty())
            stampChange(*table, stored.doc, numbers);
        if (rowOwner(stored.doc) != caller->userId) {
            rlsViolation(response, *table);
            return;
        }
        if (const auto column = nullViolation(*table, stored.doc)) {
            notNullError(response, *table, *column);
            return;
        }
        _db.exec("UPDATE rows SET doc = ? WHERE tbl = ? AND key = ?",
                 {stored.doc.dump(), table->name, stored.key});
        written.push_back(query->project(stored.doc, *table));
    }
    numbers.save();
    transaction.commit();
    if (parsePrefer(request).returning != "representation") {
        response.status = 204;
        return;
    }
    respondRows(request, response, 200, written);
}

void RestService::remove(const httplib::Request& request, httplib::Response& response,
                         const std::string& tableName) {
    std::optional<Caller> caller;
    const TableSchema* table = nullptr;
    const auto query = resolveOwnWrite(request, response, tableName, "DELETE", table, caller);
    if (!query)
        return;
    Database::Transaction transaction(_db);
    std::vector<Json> removed;
    for (const Stored& stored : ownMatches(*table, *caller, *query)) {
        _db.exec("DELETE FROM rows WHERE tbl = ? AND key = ?", {table->name, stored.key});
        removed.push_back(query->project(stored.doc, *table));
    }
    transaction.commit();
    if (parsePrefer(request).returning != "representation") {
        response.status = 204;
        return;
    }
    respondRows(request, response, 200, removed);
}

void RestService::call(const httplib::Request& request, httplib::Response& response,
                       const std::string& function) {
    const auto caller = identify(request, response);
    if (!caller)
        return;
    const Json body = request.body.empty() ? Json::object() : json::parseRequest(request.body);
    if (!body.is_object()) {
        http::restError(response, 400, "PGRST102", "Empty or invalid json");
        return;
    }
    std::string arguments;
    for (const auto& [name, value] : body.items())
        arguments += (arguments.empty() ? "" : ", ") + name;
    if (function != "tavoru_change_heads" || !arguments.empty()) {
        http::restError(response, 404, "PGRST202",
                        "Could not find the function public." + function +
                            (arguments.empty() ? " without parameters" : "(" + arguments + ")") +
                            " in the schema cache");
        return;
    }
    // EXECUTE is granted to signed-in users only.
    if (!caller->isUser()) {
        http::restError(response, caller->role == "authenticated" ? 403 : 401, "42501",
                        "permission denied for function " + function);
        return;
    }
    // Each maximum is one step down the index on (table, owner, change number).
    const auto greatest = [&](const TableSchema& table, const std::string& condition,
                              std::vector<SqlValue> params) {
        params.insert(params.begin(), table.name);
        const auto found =
            _db.query("SELECT " + documentColumn(table.changeSeq) + " FROM rows WHERE tbl = ? AND " +
                          condition + " ORDER BY " + documentColumn(table.changeSeq) + " DESC LIMIT 1",
                      params);
        return found.empty() || !found.front()[0] ? 0LL : std::stoll(*found.front()[0]);
    };
    Json heads = Json::object();
    for (const TableSchema& table : allTables()) {
        if (table.changeSeq.empty())
            continue;
        long long head = greatest(table, documentColumn("user_id") + " = ?", {caller->userId});
        if (!table.sharedWhenNull.empty())
            head = std::max(head, greatest(table,
                                           documentColumn("user_id") + " IS NULL AND " +
                                               documentColumn(table.sharedWhenNull) + " IS NULL",
                                           {}));
        heads[table.name] = head;
    }
    http::sendJson(response, 200, heads);
}

void RestService::putRow(Database& db, const std::string& tableName, const Json& row) {
    const TableSchema* table = findTable(tableName);
    if (!table)
        throw std::runtime_error("unknown table " + tableName);
    if (!row.is_object() || !row.contains(table->key))
        throw std::runtime_error("the row must be a JSON object with \"" + table->key + "\"");
    for (const auto& [column, value] : row.items())
        if (!table->hasColumn(column))
            throw std::runtime_error("unknown column " + column);
    const std::string key = keyText(row[table->key]);
    Json doc = row;
    Database::Transaction transaction(db);
    if (!table->changeSeq.empty()) {
        if (!clockValue(doc.value(kEditClock, Json(0))))
            throw std::runtime_error("edit_clock must be an integer");
        doc[kEditClock] = *clockValue(doc.value(kEditClock, Json(0)));
        if (!doc.contains("removed"))
            doc["removed"] = false;
        const auto stored = db.query("SELECT doc FROM rows WHERE tbl = ? AND key = ?", {table->name, key});
        if (!stored.empty() && keepsStored(*table, Json::parse(*stored.front()[0]), doc))
            throw std::runtime_error("the stored row keeps its values: send an edit_clock greater than the "
                                     "stored one to replace it");
        Counter changes = Counter::changes(db);
        stampChange(*table, doc, changes);
        changes.save();
        // A new row gets its upload order as an insert does; a replaced one keeps it.
        if (!table->identity.empty() && !doc.contains(table->identity)) {
            if (!stored.empty() && Json::parse(*stored.front()[0]).contains(table->identity)) {
                doc[table->identity] = Json::parse(*stored.front()[0])[table->identity];
            } else {
                Counter identity = Counter::identity(db, *table);
                doc[table->identity] = identity.next();
                identity.save();
            }
        }
    }
    db.exec("INSERT INTO rows (tbl, key, doc) VALUES (?,?,?) ON CONFLICT (tbl, key) DO UPDATE SET doc = "
            "excluded.doc",
            {table->name, key, doc.dump()});
    transaction.commit();
}

void RestService::trackStoredRows(Database& db) {
    const char* const kDone = "change_tracking";
    if (!db.query("SELECT 1 FROM meta WHERE key = ?", {std::string(kDone)}).empty())
        return;
    Database::Transaction transaction(db);
    Counter changes = Counter::changes(db);
    for (const TableSchema& table : allTables()) {
        if (table.changeSeq.empty())
            continue;
        std::vector<Stored> rows;
        db.each("SELECT key, doc FROM rows WHERE tbl = ? ORDER BY " + documentColumn(table.identity) +
                    ", rows.seq",
                {table.name}, [&](const SqlRow& row) {
                    rows.push_back({*row[0], Json::parse(*row[1])});
                    return true;
                });
        for (Stored& row : rows) {
            if (!row.doc.contains(kEditClock))
                row.doc[kEditClock] = 0;
            if (!row.doc.contains("removed"))
                row.doc["removed"] = false;
            row.doc[table.changeSeq] = changes.next();
            db.exec("UPDATE rows SET doc = ? WHERE tbl = ? AND key = ?",
                    {row.doc.dump(), table.name, row.key});
        }
    }
    changes.save();
    db.exec("INSERT INTO meta (key, value) VALUES (?, '1')", {std::string(kDone)});
    transaction.commit();
}

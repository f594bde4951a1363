#pragma once

#include "Json.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib
class Database;
class ServerKeys;
struct Caller;
struct RowQuery;
struct TableSchema;

// PostgREST under /rest/v1/<table>: rows kept as JSON documents, row-level security emulated per user.
class RestService {
public:
    // Requests on a table of failTables answer HTTP 500, so tests can see how clients handle a failing table.
    RestService(Database& db, const ServerKeys& keys, long long maxRows,
                std::set<std::string> failTables = {});

    void select(const httplib::Request& request, httplib::Response& response, const std::string& table);
    void insert(const httplib::Request& request, httplib::Response& response, const std::string& table);
    void update(const httplib::Request& request, httplib::Response& response, const std::string& table);
    void remove(const httplib::Request& request, httplib::Response& response, const std::string& table);
    // POST /rest/v1/rpc/<function>: only tavoru_change_heads(), the greatest change number per table among
    // the rows the caller may read.
    void call(const httplib::Request& request, httplib::Response& response, const std::string& function);

    // Operator access: stores a row as given, outside row-level security (for rows "inserted by an admin"),
    // with a new change number; like an administrator's statement it keeps a stored row whose edit clock is
    // not older (and says so by throwing).
    static void putRow(Database& db, const std::string& table, const Json& row);
    // Gives rows stored before change tracking the oldest edit clock, no tombstone and change numbers in
    // upload order, once per data file.
    static void trackStoredRows(Database& db);

private:
    struct Stored {
        std::string key;
        Json doc;
    };
    // The caller, or none after answering 401 for an expired or foreign token.
    std::optional<Caller> identify(const httplib::Request& request, httplib::Response& response);
    // The table and the caller, once the caller holds the table privilege (SELECT, INSERT, …); none after
    // answering the request with the error (bad key, unknown table, privilege not granted).
    const TableSchema* resolve(const httplib::Request& request, httplib::Response& response,
                               const std::string& table, const char* privilege,
                               std::optional<Caller>& caller);
    // The table, the caller and the filters of an update or delete; none after answering the request with
    // the error (as resolve, or a bad filter).
    std::optional<RowQuery> resolveOwnWrite(const httplib::Request& request, httplib::Response& response,
                                            const std::string& tableName, const char* privilege,
                                            const TableSchema*& table, std::optional<Caller>& caller);
    // The stored rows the caller owns that match the query's filters: what an update or delete may touch.
    std::vector<Stored> ownMatches(const TableSchema& table, const Caller& caller, const RowQuery& query);
    void respondRows(const httplib::Request& request, httplib::Response& response, int status,
                     const std::vector<Json>& rows);

    Database& _db;
    const ServerKeys& _keys;
    long long _maxRows;
    std::set<std::string> _failTables;
};

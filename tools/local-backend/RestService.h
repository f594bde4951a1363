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

    // Operator access: stores a row as given, outside row-level security (for rows "inserted by an admin").
    static void putRow(Database& db, const std::string& table, const Json& row);

private:
    struct Stored {
        std::string key;
        Json doc;
    };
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

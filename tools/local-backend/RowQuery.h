#pragma once

#include "Json.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct TableSchema;

// A PostgREST query string: horizontal filters, select, order and paging.
struct RowQuery {
    struct Filter {
        std::string column;
        std::string op; // eq, neq, gt, gte, lt, lte, is, in
        bool negated = false;
        std::vector<std::string> values; // one value, or the list of in.(…)
    };
    struct Order {
        std::string column;
        bool descending = false;
        bool nullsFirst = false;
    };
    struct Error {
        int status = 400;
        std::string code;
        std::string message;
    };

    std::vector<std::string> select; // empty: every column
    std::vector<Filter> filters;
    std::vector<Order> order;
    std::optional<long long> limit;
    long long offset = 0;

    // The URL's own query parameters (a form-encoded body is never taken for them).
    static std::multimap<std::string, std::string> urlParams(const std::string& target);

    // Parameters other than these reserved names are filters.
    static std::optional<Error> parse(const std::multimap<std::string, std::string>& params,
                                      const TableSchema& table, RowQuery& out);

    bool matches(const Json& row) const;
    // The row with the selected columns in table (or requested) order; absent columns are null.
    Json project(const Json& row, const TableSchema& table) const;
};

#pragma once

#include "Json.h"

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

// The fixed allow-list of tables and columns the REST emulation knows, with the constraints of the
// migrations.
struct TableSchema {
    enum class Default { Zero, False, True, Now, CurrentUser, EmptyText, EmptyArray };

    std::string name;
    std::string key;                  // primary key column
    std::vector<std::string> columns; // in table order, as PostgreSQL returns them for select=*
    std::set<std::string> notNull;    // besides the key
    std::map<std::string, Default> defaults;
    // Rows with no owner and no value in this column are readable by every user (published state calendars).
    std::string sharedWhenNull;
    // Table privileges of the authenticated role ("SELECT", "INSERT", …); anon has none.
    std::set<std::string> grants;
    // A column GENERATED ALWAYS AS IDENTITY (the upload order), or empty: numbered by the server on
    // insert, kept on update, never written by a client.
    std::string identity;
    // The change number (change_seq), or empty: drawn by the server from one counter shared by every table on
    // insert and on every update that passes the edit-clock guard; a client's value is overwritten.
    std::string changeSeq;

    bool hasColumn(const std::string& column) const;
    static Json defaultValue(Default kind, const std::string& userId);
    // The column default as PostgreSQL shows it in information_schema.columns.column_default.
    static const char* defaultSql(Default kind);
};

const TableSchema* findTable(const std::string& name);
// Every table, in the order of the migrations.
std::span<const TableSchema> allTables();
// Every table with its columns, NOT NULL flags, defaults and grants, for comparison with the migrations.
Json describeSchema();

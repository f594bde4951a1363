#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

// Raw bytes to bind as a BLOB rather than TEXT.
struct Blob {
    std::string bytes;
};

using SqlValue = std::variant<std::nullptr_t, long long, std::string, Blob>;
using SqlRow = std::vector<std::optional<std::string>>;

// One SQLite connection. Every statement uses bound parameters; callers serialise access.
class Database {
public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params = {});
    // Hands the result rows to take one at a time, until it returns false: a reader that stops early
    // never makes SQLite produce the rest.
    void each(const std::string& sql, const std::vector<SqlValue>& params,
              const std::function<bool(const SqlRow&)>& take);
    void exec(const std::string& sql, const std::vector<SqlValue>& params = {}) { query(sql, params); }
    int changes() const;

    // Commits on commit(); rolls back when destroyed uncommitted (an exception escaped).
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();

    private:
        Database& _db;
        bool _done = false;
    };

private:
    sqlite3* _db = nullptr;
};

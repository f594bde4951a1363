#pragma once

#include <QByteArray>

#include <string>

class Database;

// The JWT secret of one data file (random, made on first use) and the anon key signed with it.
class ServerKeys {
public:
    explicit ServerKeys(Database& db);

    const QByteArray& secret() const { return _secret; }
    const std::string& anonKey() const { return _anonKey; }
    // Whether key was signed with this data file's secret: the anon key, or a user's token.
    bool isProjectKey(const std::string& key) const;

private:
    QByteArray _secret;
    std::string _anonKey;
};

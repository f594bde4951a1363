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

private:
    QByteArray _secret;
    std::string _anonKey;
};

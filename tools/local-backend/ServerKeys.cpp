#include "ServerKeys.h"

#include "Crypto.h"
#include "Database.h"
#include "Json.h"
#include "Jwt.h"

ServerKeys::ServerKeys(Database& db) {
    db.exec("INSERT OR IGNORE INTO meta (key, value) VALUES ('jwt_secret', ?)", {crypto::randomToken(48)});
    _secret =
        QByteArray::fromStdString(*db.query("SELECT value FROM meta WHERE key = 'jwt_secret'").at(0).at(0));
    // Fixed claims, so the key stays the same for a data file across runs and --print-env.
    _anonKey =
        jwt::sign(Json{{"iss", "tavoru-local-backend"}, {"role", "anon"}, {"exp", 1983812996}}, _secret);
}

bool ServerKeys::isProjectKey(const std::string& key) const {
    return jwt::verify(key, _secret, 0).status == jwt::Status::Valid;
}

/*
 * Turns sign-in data into SQL rows and back, and builds the session JSON handed to clients. A
 * sign-in runs issueSession, which writes the session row and then lets sessionJson add a refresh
 * token and sign an access token; refresh reuses sessionJson for the same session after retiring
 * the old token. A redirect flow goes from createFlow through a lookup by id or link token to
 * issueAuthCode, then flowByAuthCode and deleteFlow. The methods keep no state between calls
 * beyond the database, so a UserRecord or FlowState held by a caller is a snapshot that later
 * writes do not update.
 */
#include "AuthStore.h"

#include "Crypto.h"
#include "Database.h"
#include "Jwt.h"
#include "ServerKeys.h"

namespace {

// Reads columns by position, so the indexes must follow the order in kUserColumns. Columns
// dereferenced directly must not be NULL; the ones read with value_or may be.
UserRecord toUser(const SqlRow& row) {
    UserRecord user;
    user.id = *row[0];
    user.email = *row[1];
    user.passwordHash = row[2].value_or("");
    // With exceptions turned off, malformed JSON gives a discarded value instead of throwing. That
    // value is not an object, so the check below turns it, like an array or a number, into {}.
    user.userMetadata = Json::parse(row[3].value_or("{}"), nullptr, false);
    if (!user.userMetadata.is_object())
        user.userMetadata = Json::object();
    user.createdAt = *row[4];
    user.updatedAt = *row[5];
    user.lastSignInAt = row[6].value_or("");
    return user;
}

// The trailing space matters, because callers append their WHERE clause directly.
const char* const kUserColumns =
    "SELECT id, email, password_hash, user_metadata, created_at, updated_at, last_sign_in_at FROM users ";

// A stable stand-in for Google's subject identifier of an e-mail address.
std::string googleSubject(const std::string& email) {
    // Keeps the first 21 hex digits of the digest. The input is hashed as given, so a different
    // spelling of an address, even in letter case alone, gives a different identifier.
    return crypto::sha256(QByteArray::fromStdString(email)).toHex().left(21).toStdString();
}

// Shared by the three flow lookups: no row becomes nullopt, otherwise the first row is used.
// Positions must match kFlowColumns.
std::optional<FlowState> toFlow(const std::vector<SqlRow>& rows) {
    if (rows.empty())
        return std::nullopt;
    const SqlRow& row = rows.front();
    FlowState flow;
    flow.id = *row[0];
    flow.kind = *row[1];
    flow.userId = row[2].value_or("");
    flow.codeChallenge = row[3].value_or("");
    flow.codeChallengeMethod = row[4].value_or("");
    flow.redirectTo = *row[5];
    flow.createdAt = std::stoll(*row[6]);
    // NULL until issueAuthCode has run, so 0 means that no code has been issued yet.
    flow.authCodeIssuedAt = row[7] ? std::stoll(*row[7]) : 0;
    return flow;
}

const char* const kFlowColumns =
    "SELECT id, kind, user_id, code_challenge, code_challenge_method, redirect_to, "
    "created_at, auth_code_issued_at FROM flow_states ";

} // namespace

AuthStore::AuthStore(Database& db, const ServerKeys& keys, std::string issuer, long long accessTokenSeconds)
    : _db(db)
    , _keys(keys)
    , _issuer(std::move(issuer))
    , _accessTokenSeconds(accessTokenSeconds) {}

std::optional<UserRecord> AuthStore::userByEmail(const std::string& email) {
    const auto rows = _db.query(std::string(kUserColumns) + "WHERE email = ?", {email});
    if (rows.empty())
        return std::nullopt;
    return toUser(rows.front());
}

std::optional<UserRecord> AuthStore::userById(const std::string& id) {
    const auto rows = _db.query(std::string(kUserColumns) + "WHERE id = ?", {id});
    if (rows.empty())
        return std::nullopt;
    return toUser(rows.front());
}

// Inserts the user before the identity, since the identity row refers to the user's id. The
// returned record has an empty lastSignInAt, which issueSession later sets in the database and in
// its own copy.
UserRecord AuthStore::createUser(const std::string& email, const std::string& passwordHash,
                                 const Json& metadata, const std::string& provider) {
    UserRecord user;
    user.id = crypto::newUuid();
    user.email = email;
    user.passwordHash = passwordHash;
    user.userMetadata = metadata.is_object() ? metadata : Json::object();
    user.createdAt = user.updatedAt = clock_now::iso();
    // An empty hash is stored as NULL, and toUser turns it back into an empty string, so both
    // sides agree on what an account without a password looks like.
    _db.exec("INSERT INTO users (id, email, password_hash, user_metadata, created_at, updated_at) VALUES "
             "(?,?,?,?,?,?)",
             {user.id, email, passwordHash.empty() ? SqlValue(nullptr) : SqlValue(passwordHash),
              user.userMetadata.dump(), user.createdAt, user.updatedAt});
    addIdentity(user, provider);
    return user;
}

// For "google" the provider id is derived from the e-mail address; for other providers it is the
// user's own id. OR IGNORE makes an insert that breaks a uniqueness constraint a silent no-op, so
// no error tells the caller that nothing was added.
void AuthStore::addIdentity(const UserRecord& user, const std::string& provider) {
    const std::string providerId = provider == "google" ? googleSubject(user.email) : user.id;
    _db.exec(
        "INSERT OR IGNORE INTO identities (identity_id, user_id, provider, provider_id, email, created_at) "
        "VALUES (?,?,?,?,?,?)",
        {crypto::newUuid(), user.id, provider, providerId, user.email, clock_now::iso()});
}

void AuthStore::setPasswordHash(const std::string& userId, const std::string& hash) {
    _db.exec("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?",
             {hash, clock_now::iso(), userId});
}

// Replaces the stored object as a whole. A caller that wants to change one key has to merge it
// into the existing metadata first.
void AuthStore::setMetadata(const std::string& userId, const Json& metadata) {
    _db.exec("UPDATE users SET user_metadata = ?, updated_at = ? WHERE id = ?",
             {metadata.dump(), clock_now::iso(), userId});
}

Json AuthStore::userJson(const UserRecord& user) {
    Json identities = Json::array();
    Json providers = Json::array();
    // Oldest identity first, with rowid settling equal timestamps. The order decides the main
    // provider below: an account made with "email" and later linked to "google" reports provider
    // "email" and providers ["email","google"].
    for (const SqlRow& row :
         _db.query("SELECT identity_id, provider, provider_id, email, created_at FROM identities "
                   "WHERE user_id = ? ORDER BY created_at, rowid",
                   {user.id})) {
        const std::string provider = *row[1];
        providers.push_back(provider);
        identities.push_back(Json{
            {"identity_id", *row[0]},
            {"id", *row[2]},
            {"user_id", user.id},
            {"identity_data",
             Json{{"email", *row[3]}, {"email_verified", true}, {"phone_verified", false}, {"sub", *row[2]}}},
            {"provider", provider},
            {"last_sign_in_at", *row[4]},
            {"created_at", *row[4]},
            {"updated_at", *row[4]},
            {"email", *row[3]},
        });
    }
    // Account fields come from the record passed in, and only identities are read afresh. Both
    // confirmation times are the creation time, so an account counts as confirmed from the start.
    return Json{
        {"id", user.id},
        {"aud", "authenticated"},
        {"role", "authenticated"},
        {"email", user.email},
        {"email_confirmed_at", user.createdAt},
        {"phone", ""},
        {"confirmed_at", user.createdAt},
        {"last_sign_in_at", user.lastSignInAt.empty() ? Json(nullptr) : Json(user.lastSignInAt)},
        {"app_metadata",
         Json{{"provider", providers.empty() ? Json("email") : providers[0]}, {"providers", providers}}},
        {"user_metadata", user.userMetadata},
        {"identities", identities},
        {"created_at", user.createdAt},
        {"updated_at", user.updatedAt},
        {"is_anonymous", false},
    };
}

// The session row has to exist before sessionJson runs, because refresh finds a token only by
// joining it to its session.
Json AuthStore::issueSession(const UserRecord& user, const std::string& method, bool recovery) {
    const std::string sessionId = crypto::newUuid();
    const std::string now = clock_now::iso();
    _db.exec("INSERT INTO sessions (id, user_id, is_recovery, created_at) VALUES (?,?,?,?)",
             {sessionId, user.id, recovery ? 1LL : 0LL, now});
    _db.exec("UPDATE users SET last_sign_in_at = ? WHERE id = ?", {now, user.id});
    // The argument is const and predates the update above, so a copy carries the new sign-in time
    // into the JSON.
    UserRecord signedIn = user;
    signedIn.lastSignInAt = now;
    return sessionJson(signedIn, sessionId, method);
}

// Adds a new refresh token to an existing session on each call; it neither creates the session nor
// retires older tokens.
Json AuthStore::sessionJson(const UserRecord& user, const std::string& sessionId, const std::string& method) {
    const std::string refreshToken = crypto::randomToken(18);
    _db.exec("INSERT INTO refresh_tokens (token, session_id) VALUES (?,?)", {refreshToken, sessionId});

    const Json userObject = userJson(user);
    // Read once so that the signed exp and the plain expires_at agree: with iat 1000 and a
    // lifetime of 3600, both are 4600.
    const long long iat = clock_now::seconds();
    const Json claims{
        {"iss", _issuer},
        {"sub", user.id},
        {"aud", "authenticated"},
        {"exp", iat + _accessTokenSeconds},
        {"iat", iat},
        {"email", user.email},
        {"phone", ""},
        {"app_metadata", userObject["app_metadata"]},
        {"user_metadata", user.userMetadata},
        {"role", "authenticated"},
        {"aal", "aal1"},
        {"amr", Json::array({Json{{"method", method}, {"timestamp", iat}}})},
        {"session_id", sessionId},
        {"is_anonymous", false},
    };
    return Json{
        {"access_token", jwt::sign(claims, _keys.secret())},
        {"token_type", "bearer"},
        {"expires_in", _accessTokenSeconds},
        {"expires_at", iat + _accessTokenSeconds},
        {"refresh_token", refreshToken},
        {"user", userObject},
    };
}

std::optional<Json> AuthStore::refresh(const std::string& refreshToken, std::string& errorCode) {
    const auto rows =
        _db.query("SELECT r.session_id, r.revoked, s.user_id FROM refresh_tokens r JOIN sessions s ON s.id = "
                  "r.session_id WHERE r.token = ?",
                  {refreshToken});
    // The inner join also drops a token whose session is gone, so that case is reported as not
    // found too.
    if (rows.empty()) {
        errorCode = "refresh_token_not_found";
        return std::nullopt;
    }
    // Suppose A was rotated into B and A is presented again: the rows of A and B and their session
    // are deleted. B then fails with refresh_token_not_found, and so does a third use of A.
    if (*rows[0][1] != "0") {
        const std::string sessionId = *rows[0][0];
        _db.exec("DELETE FROM refresh_tokens WHERE session_id = ?", {sessionId});
        _db.exec("DELETE FROM sessions WHERE id = ?", {sessionId});
        errorCode = "refresh_token_already_used";
        return std::nullopt;
    }
    // Looked up before the token is revoked, so a missing user leaves the token row unchanged.
    const auto user = userById(*rows[0][2]);
    if (!user) {
        errorCode = "refresh_token_not_found";
        return std::nullopt;
    }
    const std::string sessionId = *rows[0][0];
    // Marked rather than deleted, since the remaining row is what lets a second use be told apart
    // from an unknown token.
    _db.exec("UPDATE refresh_tokens SET revoked = 1 WHERE token = ?", {refreshToken});
    // The rotated token stays in the same session.
    return sessionJson(*user, sessionId, "token_refresh");
}

// A signed access token cannot show by itself that its session has ended; its session_id claim can
// be checked here.
bool AuthStore::sessionExists(const std::string& sessionId) {
    return !_db.query("SELECT 1 FROM sessions WHERE id = ?", {sessionId}).empty();
}

// With sessions S1, S2 and S3 and sessionId S2, "local" ends S2 and "others" ends S1 and S3. Any
// other scope, including an unknown word, ends all of the user's sessions and ignores sessionId.
void AuthStore::signOut(const std::string& userId, const std::string& sessionId, const std::string& scope) {
    std::string where;
    // The values must match the placeholders in number and order: the user id first, then the
    // session id in the branches that use it.
    std::vector<SqlValue> params{userId};
    if (scope == "local") {
        where = "user_id = ? AND id = ?";
        params.emplace_back(sessionId);
    } else if (scope == "others") {
        where = "user_id = ? AND id <> ?";
        params.emplace_back(sessionId);
    } else {
        where = "user_id = ?";
    }
    // Tokens go first because the subquery finds them through the session rows, which the next
    // statement removes.
    _db.exec("DELETE FROM refresh_tokens WHERE session_id IN (SELECT id FROM sessions WHERE " + where + ")",
             params);
    _db.exec("DELETE FROM sessions WHERE " + where, params);
}

// Ignores the id, createdAt and authCodeIssuedAt of the given flow; the new id is returned and the
// time is taken here. A missing user or link token is stored as NULL, which no equality lookup
// matches.
std::string AuthStore::createFlow(const FlowState& flow, const std::string& linkToken) {
    const std::string id = crypto::newUuid();
    _db.exec(
        "INSERT INTO flow_states (id, kind, user_id, code_challenge, code_challenge_method, redirect_to, "
        "link_token, created_at) VALUES (?,?,?,?,?,?,?,?)",
        {id, flow.kind, flow.userId.empty() ? SqlValue(nullptr) : SqlValue(flow.userId), flow.codeChallenge,
         flow.codeChallengeMethod, flow.redirectTo,
         linkToken.empty() ? SqlValue(nullptr) : SqlValue(linkToken), clock_now::seconds()});
    return id;
}

std::optional<FlowState> AuthStore::flowById(const std::string& id) {
    return toFlow(_db.query(std::string(kFlowColumns) + "WHERE id = ?", {id}));
}

std::optional<FlowState> AuthStore::flowByLinkToken(const std::string& token) {
    return toFlow(_db.query(std::string(kFlowColumns) + "WHERE link_token = ?", {token}));
}

// Only finds the flow. Judging the code's age from authCodeIssuedAt and using it up through
// deleteFlow are left to the caller.
std::optional<FlowState> AuthStore::flowByAuthCode(const std::string& code) {
    return toFlow(_db.query(std::string(kFlowColumns) + "WHERE auth_code = ?", {code}));
}

// One statement stores the code and clears the link token, so the link stops working the moment
// the code exists. Calling it again for the same flow replaces the earlier code.
std::string AuthStore::issueAuthCode(const std::string& flowId, const std::string& userId) {
    const std::string code = crypto::newUuid();
    _db.exec("UPDATE flow_states SET user_id = ?, auth_code = ?, auth_code_issued_at = ?, link_token = NULL "
             "WHERE id = ?",
             {userId, code, clock_now::seconds(), flowId});
    return code;
}

void AuthStore::deleteFlow(const std::string& id) {
    _db.exec("DELETE FROM flow_states WHERE id = ?", {id});
}

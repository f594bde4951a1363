#pragma once

#include "Json.h"

#include <optional>
#include <string>

class Database;
class ServerKeys;

struct UserRecord {
    std::string id;
    std::string email;
    std::string passwordHash; // empty for accounts made through Google
    Json userMetadata = Json::object();
    std::string createdAt;
    std::string updatedAt;
    std::string lastSignInAt;
};

// A PKCE (or implicit) flow: a Google sign-in or a password recovery waiting for its code exchange.
struct FlowState {
    std::string id;
    std::string kind; // "google" or "recovery"
    std::string userId;
    std::string codeChallenge;
    std::string codeChallengeMethod;
    std::string redirectTo;
    long long createdAt = 0;
    long long authCodeIssuedAt = 0;
};

// Accounts, identities, sessions, refresh tokens and flow states kept in the data file.
class AuthStore {
public:
    AuthStore(Database& db, const ServerKeys& keys, std::string issuer, long long accessTokenSeconds);

    std::optional<UserRecord> userByEmail(const std::string& email);
    std::optional<UserRecord> userById(const std::string& id);
    UserRecord createUser(const std::string& email, const std::string& passwordHash, const Json& metadata,
                          const std::string& provider);
    void addIdentity(const UserRecord& user, const std::string& provider);
    void setPasswordHash(const std::string& userId, const std::string& hash);
    void setMetadata(const std::string& userId, const Json& metadata);
    Json userJson(const UserRecord& user);

    // A new session with its first refresh token, as the session JSON the clients expect.
    Json issueSession(const UserRecord& user, const std::string& method, bool recovery = false);
    // Rotates a refresh token; on failure returns nothing and sets errorCode. A token that was already
    // rotated is taken as stolen: its whole session ends (no reuse interval, so a lost answer means signing
    // in again).
    std::optional<Json> refresh(const std::string& refreshToken, std::string& errorCode);
    bool sessionExists(const std::string& sessionId);
    void signOut(const std::string& userId, const std::string& sessionId, const std::string& scope);

    std::string createFlow(const FlowState& flow, const std::string& linkToken);
    std::optional<FlowState> flowById(const std::string& id);
    std::optional<FlowState> flowByLinkToken(const std::string& token);
    std::optional<FlowState> flowByAuthCode(const std::string& code);
    // Gives the flow its user and a fresh single-use auth code; clears the link token.
    std::string issueAuthCode(const std::string& flowId, const std::string& userId);
    void deleteFlow(const std::string& id);

private:
    Json sessionJson(const UserRecord& user, const std::string& sessionId, const std::string& method);

    Database& _db;
    const ServerKeys& _keys;
    std::string _issuer;
    long long _accessTokenSeconds;
};

#pragma once

#include "Json.h"

#include <string>

namespace httplib {
struct Request;
}
class ServerKeys;

// Who sent a request, from its Bearer token (or, without one, its apikey, as the gateway does).
struct Caller {
    enum class Token { Valid, Invalid, Expired };

    bool hasBearer = false; // an Authorization: Bearer header was present
    Token token = Token::Invalid;
    std::string role;      // "anon", "authenticated", …
    std::string userId;    // the sub claim; empty for anon
    std::string sessionId; // the session_id claim
    Json claims;

    bool isUser() const { return token == Token::Valid && role == "authenticated" && !userId.empty(); }

    static Caller identify(const httplib::Request& request, const ServerKeys& keys);
};

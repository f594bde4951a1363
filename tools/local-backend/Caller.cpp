/*
 * Reads the token of a request, verifies it against the server's secret and the adjustable clock,
 * and fills in the caller's identity from its claims.
 */
#include "Caller.h"

#include "Crypto.h"
#include "Jwt.h"
#include "ServerKeys.h"

#include <httplib.h>

Caller Caller::identify(const httplib::Request& request, const ServerKeys& keys) {
    Caller caller;
    std::string token = request.get_header_value("apikey");
    const std::string authorization = request.get_header_value("Authorization");
    // 7 is the length of "Bearer ", so a header with nothing after it counts as absent and the
    // apikey is used.
    if (authorization.size() > 7 &&
        (authorization.compare(0, 7, "Bearer ") == 0 || authorization.compare(0, 7, "bearer ") == 0)) {
        caller.hasBearer = true;
        token = authorization.substr(7);
    }
    const jwt::Check check = jwt::verify(token, keys.secret(), clock_now::seconds());
    caller.claims = check.claims;
    switch (check.status) {
    case jwt::Status::Valid:
        caller.token = Token::Valid;
        break;
    case jwt::Status::Expired:
        caller.token = Token::Expired;
        break;
    case jwt::Status::Invalid:
        caller.token = Token::Invalid;
        break;
    }
    // Role and ids stay empty unless the token is valid; claims holds what verify returned in
    // every case.
    if (caller.token == Token::Valid) {
        caller.role = caller.claims.value("role", "");
        caller.userId = caller.claims.value("sub", "");
        caller.sessionId = caller.claims.value("session_id", "");
    }
    return caller;
}

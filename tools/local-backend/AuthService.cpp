#include "AuthService.h"

#include "AuthStore.h"
#include "Caller.h"
#include "Crypto.h"
#include "HttpErrors.h"
#include "OAuthStandInPage.h"
#include "ServerKeys.h"

#include <QUrl>

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr long long kFlowSeconds = 300;          // auth codes and Google flows
constexpr long long kRecoveryLinkSeconds = 3600; // e-mailed links
// Keeps a user's access token, which carries the e-mail and metadata, well inside an HTTP header.
constexpr std::size_t kMaxEmailLength = 255;
constexpr std::size_t kMaxMetadataBytes = 2048;
const char* const kAppScheme = "tavoruapp";

// Parses a JSON body; an empty body counts as {}. Writes the error itself and returns nothing on failure.
std::optional<Json> parseBody(const httplib::Request& request, httplib::Response& response) {
    if (request.body.empty())
        return Json::object();
    Json body = json::parseRequest(request.body);
    if (!body.is_object()) {
        http::authError(request, response, 400, "bad_json", "Could not parse request body as JSON");
        return std::nullopt;
    }
    return body;
}

std::string text(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string normalizeEmail(std::string email) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    email.erase(email.begin(), std::find_if(email.begin(), email.end(), notSpace));
    email.erase(std::find_if(email.rbegin(), email.rend(), notSpace).base(), email.end());
    std::transform(email.begin(), email.end(), email.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return email;
}

// One "@" with text before it and a dotted domain after it, no blanks.
bool validEmail(const std::string& email) {
    const auto at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos)
        return false;
    if (std::any_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c); }))
        return false;
    const auto dot = email.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < email.size();
}

// The validation error for an e-mail address a new account would get, or nothing.
std::optional<std::string> emailProblem(const std::string& email) {
    if (email.size() > kMaxEmailLength)
        return "An email address is too long";
    if (!validEmail(email))
        return "Unable to validate email address: invalid format";
    return std::nullopt;
}

bool acceptableMetadata(const httplib::Request& request, httplib::Response& response, const Json& metadata) {
    if (!metadata.is_object()) {
        http::authError(request, response, 400, "validation_failed", "User metadata must be a JSON object");
        return false;
    }
    if (metadata.dump().size() > kMaxMetadataBytes) {
        http::authError(request, response, 400, "validation_failed",
                        "User metadata is too large: at most " + std::to_string(kMaxMetadataBytes) +
                            " bytes of JSON");
        return false;
    }
    return true;
}

// Password policy of a default project: 6 to 72 characters.
bool acceptablePassword(const httplib::Request& request, httplib::Response& response,
                        const std::string& password) {
    if (password.size() < 6) {
        http::authError(request, response, 422, "weak_password", "Password should be at least 6 characters.",
                        Json{{"weak_password", Json{{"reasons", Json::array({"length"})}}}});
        return false;
    }
    if (password.size() > 72) {
        http::authError(request, response, 400, "validation_failed",
                        "Password cannot be longer than 72 characters");
        return false;
    }
    return true;
}

std::string encode(const std::string& value) {
    return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
}

std::string withQuery(const std::string& url, const std::string& query) {
    return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

// Implicit flow: the session travels in the fragment.
std::string withSessionFragment(const std::string& url, const Json& session, const std::string& type) {
    std::string fragment = "access_token=" + session["access_token"].get<std::string>() +
                           "&expires_at=" + std::to_string(session["expires_at"].get<long long>()) +
                           "&expires_in=" + std::to_string(session["expires_in"].get<long long>()) +
                           "&refresh_token=" + session["refresh_token"].get<std::string>() +
                           "&token_type=bearer";
    if (!type.empty())
        fragment += "&type=" + type;
    return url + "#" + fragment;
}

// Both PKCE parameters or neither; the method is case-insensitive.
bool pkceParams(const httplib::Request& request, httplib::Response& response, const std::string& challenge,
                std::string& method) {
    std::transform(method.begin(), method.end(), method.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (challenge.empty() != method.empty()) {
        http::authError(request, response, 400, "validation_failed",
                        "PKCE flow requires code_challenge_method and code_challenge");
        return false;
    }
    if (!method.empty() && method != "s256" && method != "plain") {
        http::authError(request, response, 400, "validation_failed", "code challenge method not supported");
        return false;
    }
    return true;
}

void redirect(httplib::Response& response, int status, const std::string& location) {
    response.status = status;
    response.set_header("Location", location);
}

} // namespace

AuthService::AuthService(AuthStore& store, const ServerKeys& keys, std::string baseUrl, std::string siteUrl,
                         bool googleStandIn, Print print)
    : _store(store)
    , _keys(keys)
    , _baseUrl(std::move(baseUrl))
    , _siteUrl(std::move(siteUrl))
    , _googleStandIn(googleStandIn)
    , _print(std::move(print)) {}

std::string AuthService::allowedRedirect(const std::string& requested) const {
    const QUrl url(QString::fromStdString(requested), QUrl::StrictMode);
    const QUrl site(QString::fromStdString(_siteUrl));
    const bool intoApp = url.scheme() == QLatin1String(kAppScheme);
    const bool toSite = url.scheme() == site.scheme() && url.host() == site.host() &&
                        url.port(-1) == site.port(-1) && url.userInfo().isEmpty();
    if (requested.empty() || !url.isValid() || (!intoApp && !toSite))
        return _siteUrl;
    // The checked form is the one sent, so a browser cannot read the text differently.
    return url.toString(QUrl::FullyEncoded).toStdString();
}

void AuthService::signup(const httplib::Request& request, httplib::Response& response) {
    const auto body = parseBody(request, response);
    if (!body)
        return;
    const std::string email = normalizeEmail(text(*body, "email"));
    const std::string password = text(*body, "password");
    if (email.empty()) {
        http::authError(request, response, 400, "validation_failed", "To signup, please provide your email");
        return;
    }
    if (const auto problem = emailProblem(email)) {
        http::authError(request, response, 400, "validation_failed", *problem);
        return;
    }
    if (password.empty()) {
        http::authError(request, response, 400, "validation_failed", "Signup requires a valid password");
        return;
    }
    if (!acceptablePassword(request, response, password))
        return;
    const Json metadata = body->value("data", Json::object());
    if (!acceptableMetadata(request, response, metadata))
        return;
    if (_store.userByEmail(email)) {
        http::authError(request, response, 422, "user_already_exists", "User already registered");
        return;
    }
    // E-mail confirmation is off, as on a default local stack: the session comes at once.
    const UserRecord user = _store.createUser(email, crypto::hashPassword(password), metadata, "email");
    http::sendJson(response, 200, _store.issueSession(user, "password"));
}

void AuthService::token(const httplib::Request& request, httplib::Response& response) {
    const std::string grant = request.get_param_value("grant_type");
    if (grant == "password")
        passwordGrant(request, response);
    else if (grant == "refresh_token")
        refreshGrant(request, response);
    else if (grant == "pkce")
        pkceGrant(request, response);
    else
        http::authError(request, response, 400, "unsupported_grant_type", "unsupported_grant_type");
}

void AuthService::passwordGrant(const httplib::Request& request, httplib::Response& response) {
    const auto body = parseBody(request, response);
    if (!body)
        return;
    const auto user = _store.userByEmail(normalizeEmail(text(*body, "email")));
    if (!user || user->passwordHash.empty() ||
        !crypto::verifyPassword(text(*body, "password"), user->passwordHash)) {
        http::authError(request, response, 400, "invalid_credentials", "Invalid login credentials");
        return;
    }
    http::sendJson(response, 200, _store.issueSession(*user, "password"));
}

void AuthService::refreshGrant(const httplib::Request& request, httplib::Response& response) {
    const auto body = parseBody(request, response);
    if (!body)
        return;
    const std::string token = text(*body, "refresh_token");
    if (token.empty()) {
        http::authError(request, response, 400, "validation_failed", "refresh_token required");
        return;
    }
    std::string errorCode;
    const auto session = _store.refresh(token, errorCode);
    if (!session) {
        http::authError(request, response, 400, errorCode,
                        errorCode == "refresh_token_already_used"
                            ? "Invalid Refresh Token: Already Used"
                            : "Invalid Refresh Token: Refresh Token Not Found");
        return;
    }
    http::sendJson(response, 200, *session);
}

void AuthService::pkceGrant(const httplib::Request& request, httplib::Response& response) {
    const auto body = parseBody(request, response);
    if (!body)
        return;
    const std::string code = text(*body, "auth_code");
    const std::string verifier = text(*body, "code_verifier");
    if (code.empty() || verifier.empty()) {
        http::authError(request, response, 400, "validation_failed",
                        "invalid request: both auth code and code verifier should be non-empty");
        return;
    }
    const auto flow = _store.flowByAuthCode(code);
    if (!flow) {
        http::authError(request, response, 404, "flow_state_not_found",
                        "invalid flow state, no valid flow state found");
        return;
    }
    if (flow->authCodeIssuedAt + kFlowSeconds < clock_now::seconds()) {
        _store.deleteFlow(flow->id);
        http::authError(request, response, 422, "flow_state_expired",
                        "invalid flow state, flow state has expired");
        return;
    }
    const QByteArray expected = flow->codeChallengeMethod == "plain"
                                    ? QByteArray::fromStdString(verifier)
                                    : crypto::base64Url(crypto::sha256(QByteArray::fromStdString(verifier)));
    if (!crypto::constantTimeEquals(expected, QByteArray::fromStdString(flow->codeChallenge))) {
        http::authError(request, response, 400, "bad_code_verifier",
                        "code challenge does not match previously saved code verifier");
        return;
    }
    _store.deleteFlow(flow->id);
    const auto user = _store.userById(flow->userId);
    if (!user) {
        http::authError(request, response, 404, "user_not_found", "User not found");
        return;
    }
    const bool recovery = flow->kind == "recovery";
    http::sendJson(response, 200, _store.issueSession(*user, recovery ? "otp" : "oauth", recovery));
}

void AuthService::recover(const httplib::Request& request, httplib::Response& response) {
    const auto body = parseBody(request, response);
    if (!body)
        return;
    const std::string email = normalizeEmail(text(*body, "email"));
    if (email.empty()) {
        http::authError(request, response, 400, "validation_failed", "Password recovery requires an email");
        return;
    }
    FlowState flow;
    flow.kind = "recovery";
    flow.codeChallenge = text(*body, "code_challenge");
    flow.codeChallengeMethod = text(*body, "code_challenge_method");
    if (!pkceParams(request, response, flow.codeChallenge, flow.codeChallengeMethod))
        return;
    flow.redirectTo = allowedRedirect(request.get_param_value("redirect_to"));
    // Unknown addresses get the same answer, so the endpoint does not reveal accounts.
    if (const auto user = _store.userByEmail(email)) {
        flow.userId = user->id;
        const std::string token = (flow.codeChallenge.empty() ? "" : "pkce_") + crypto::randomToken(24);
        _store.createFlow(flow, token);
        _print("recovery link for " + email + ": " + _baseUrl + "/auth/v1/verify?token=" + encode(token) +
               "&type=recovery&redirect_to=" + encode(flow.redirectTo));
    }
    http::sendJson(response, 200, Json::object());
}

void AuthService::verify(const httplib::Request& request, httplib::Response& response) {
    const auto flow = _store.flowByLinkToken(request.get_param_value("token"));
    const std::string redirectTo = request.has_param("redirect_to")
                                       ? allowedRedirect(request.get_param_value("redirect_to"))
                                       : (flow ? flow->redirectTo : _siteUrl);
    if (!flow || flow->kind != "recovery" || request.get_param_value("type") != "recovery" ||
        flow->createdAt + kRecoveryLinkSeconds < clock_now::seconds()) {
        const std::string error = "error=access_denied&error_code=otp_expired&error_description=" +
                                  encode("Email link is invalid or has expired");
        redirect(response, 303, withQuery(redirectTo, error) + "#" + error);
        return;
    }
    if (!flow->codeChallenge.empty()) {
        redirect(response, 303,
                 withQuery(redirectTo, "code=" + _store.issueAuthCode(flow->id, flow->userId)));
        return;
    }
    _store.deleteFlow(flow->id);
    const auto user = _store.userById(flow->userId);
    if (!user) {
        redirect(response, 303, withQuery(redirectTo, "error=server_error&error_code=user_not_found"));
        return;
    }
    redirect(response, 303,
             withSessionFragment(redirectTo, _store.issueSession(*user, "otp", true), "recovery"));
}

std::optional<UserRecord> AuthService::requireUser(const httplib::Request& request,
                                                   httplib::Response& response) {
    const Caller caller = Caller::identify(request, _keys);
    if (!caller.hasBearer) {
        http::authError(request, response, 401, "no_authorization",
                        "This endpoint requires a valid Bearer token");
        return std::nullopt;
    }
    if (caller.token == Caller::Token::Expired) {
        http::authError(
            request, response, 403, "bad_jwt",
            "invalid JWT: unable to parse or verify signature, token has invalid claims: token is expired");
        return std::nullopt;
    }
    if (caller.token != Caller::Token::Valid) {
        http::authError(request, response, 403, "bad_jwt",
                        "invalid JWT: unable to parse or verify signature, signature is invalid");
        return std::nullopt;
    }
    if (caller.userId.empty()) {
        http::authError(request, response, 403, "bad_jwt", "invalid claim: missing sub claim");
        return std::nullopt;
    }
    if (!_store.sessionExists(caller.sessionId)) {
        http::authError(request, response, 403, "session_not_found",
                        "Session from session_id claim in JWT does not exist");
        return std::nullopt;
    }
    auto user = _store.userById(caller.userId);
    if (!user)
        http::authError(request, response, 404, "user_not_found",
                        "User from sub claim in JWT does not exist");
    return user;
}

void AuthService::getUser(const httplib::Request& request, httplib::Response& response) {
    if (const auto user = requireUser(request, response))
        http::sendJson(response, 200, _store.userJson(*user));
}

void AuthService::updateUser(const httplib::Request& request, httplib::Response& response) {
    const auto user = requireUser(request, response);
    if (!user)
        return;
    const auto body = parseBody(request, response);
    if (!body)
        return;
    if (body->contains("password")) {
        const std::string password = text(*body, "password");
        if (!acceptablePassword(request, response, password))
            return;
        if (!user->passwordHash.empty() && crypto::verifyPassword(password, user->passwordHash)) {
            http::authError(request, response, 422, "same_password",
                            "New password should be different from the old password.");
            return;
        }
        _store.setPasswordHash(user->id, crypto::hashPassword(password));
    }
    if (body->contains("data")) {
        Json metadata = user->userMetadata;
        if ((*body)["data"].is_object())
            for (const auto& [key, value] : (*body)["data"].items())
                metadata[key] = value;
        if (!acceptableMetadata(request, response, metadata))
            return;
        _store.setMetadata(user->id, metadata);
    }
    http::sendJson(response, 200, _store.userJson(*_store.userById(user->id)));
}

void AuthService::logout(const httplib::Request& request, httplib::Response& response) {
    const auto user = requireUser(request, response);
    if (!user)
        return;
    std::string scope = request.get_param_value("scope");
    if (scope.empty())
        scope = "global";
    if (scope != "global" && scope != "local" && scope != "others") {
        http::authError(request, response, 400, "validation_failed",
                        "Unsupported logout scope \"" + scope + "\"");
        return;
    }
    _store.signOut(user->id, Caller::identify(request, _keys).sessionId, scope);
    response.status = 204;
}

void AuthService::authorize(const httplib::Request& request, httplib::Response& response) {
    const std::string provider = request.get_param_value("provider");
    if (provider != "google") {
        http::authError(request, response, 400, "validation_failed",
                        "Unsupported provider: Provider " + provider + " could not be found");
        return;
    }
    if (!_googleStandIn) {
        http::authError(request, response, 400, "validation_failed",
                        "Unsupported provider: provider is not enabled");
        return;
    }
    FlowState flow;
    flow.kind = "google";
    flow.codeChallenge = request.get_param_value("code_challenge");
    flow.codeChallengeMethod = request.get_param_value("code_challenge_method");
    if (!pkceParams(request, response, flow.codeChallenge, flow.codeChallengeMethod))
        return;
    flow.redirectTo = allowedRedirect(request.get_param_value("redirect_to"));
    std::string page = _baseUrl + "/auth/v1/local-google?state=" + encode(_store.createFlow(flow, ""));
    // A link that carries the project key spares the user typing it on the page.
    const std::string key = request.get_param_value("apikey");
    if (_keys.isProjectKey(key))
        page += "&apikey=" + encode(key);
    redirect(response, 302, page);
}

void AuthService::providerPage(const httplib::Request& request, httplib::Response& response) {
    const std::string state = request.get_param_value("state");
    const auto flow = _store.flowById(state);
    if (!flow || flow->kind != "google") {
        response.status = 404;
        response.set_content("Unknown or expired sign-in flow.", "text/plain; charset=utf-8");
        return;
    }
    const std::string key = request.get_param_value("apikey");
    response.set_content(oauthStandInPage(state, _keys.isProjectKey(key) ? key : "", ""),
                         "text/html; charset=utf-8");
}

void AuthService::callback(const httplib::Request& request, httplib::Response& response) {
    const std::string state = request.get_param_value("state");
    const auto flow = _store.flowById(state);
    if (!flow || flow->kind != "google" || flow->createdAt + kFlowSeconds < clock_now::seconds()) {
        response.status = 400;
        response.set_content("Unknown or expired sign-in flow.", "text/plain; charset=utf-8");
        return;
    }
    const std::string key = request.get_param_value("apikey");
    if (!_keys.isProjectKey(key)) {
        response.status = 401;
        response.set_content(oauthStandInPage(state, "", "Enter the project key."),
                             "text/html; charset=utf-8");
        return;
    }
    const std::string email = normalizeEmail(request.get_param_value("email"));
    if (const auto problem = emailProblem(email)) {
        response.status = 400;
        response.set_content(oauthStandInPage(state, key, *problem), "text/html; charset=utf-8");
        return;
    }
    // Like Supabase, a verified Google address joins the account that already has that e-mail.
    auto user = _store.userByEmail(email);
    if (user)
        _store.addIdentity(*user, "google");
    else
        user = _store.createUser(email, "", Json{{"email", email}, {"email_verified", true}}, "google");
    if (!flow->codeChallenge.empty()) {
        redirect(response, 302,
                 withQuery(flow->redirectTo, "code=" + _store.issueAuthCode(flow->id, user->id)));
        return;
    }
    _store.deleteFlow(flow->id);
    redirect(response, 302, withSessionFragment(flow->redirectTo, _store.issueSession(*user, "oauth"), ""));
}

void AuthService::linkIdentity(const httplib::Request& request, httplib::Response& response) {
    // As on a default project: Google joins an account through sign-in with the same e-mail instead.
    if (requireUser(request, response))
        http::authError(request, response, 404, "manual_linking_disabled", "Manual linking is disabled");
}

void AuthService::settings(const httplib::Request&, httplib::Response& response) {
    http::sendJson(
        response, 200,
        Json{
            {"external",
             Json{{"email", true}, {"google", _googleStandIn}, {"phone", false}, {"anonymous_users", false}}},
            {"disable_signup", false},
            {"mailer_autoconfirm", true},
            {"phone_autoconfirm", false},
            {"sms_provider", ""},
            {"saml_enabled", false}});
}

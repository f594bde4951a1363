#include "BackendApi.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavoru::test {
namespace {

const std::string kVerifier = "verifier-0123456789-0123456789-0123456789-abcdef";

std::string challengeOf(const std::string& verifier) {
    return QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// The query value of a redirect target such as "tavoruapp://login-callback/?code=…".
std::string queryValue(const std::string& url, const char* name) {
    return QUrlQuery(QUrl(QString::fromStdString(url)))
        .queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded)
        .toStdString();
}

std::string encoded(const std::string& text) {
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

std::string pathOf(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url));
    return (parsed.path() + QLatin1Char('?') + parsed.query(QUrl::FullyEncoded)).toStdString();
}

class AuthTest : public ::testing::Test {
protected:
    LocalBackendProcess server;
    BackendApi api{server};
};

TEST_F(AuthTest, SignUpSignInAndCredentialErrors) {
    const Json session = api.signUp("Ana@Example.com");
    EXPECT_EQ(session["token_type"], "bearer");
    EXPECT_EQ(session["expires_in"], 3600);
    EXPECT_EQ(session["user"]["email"], "ana@example.com");
    EXPECT_EQ(session["user"]["identities"][0]["provider"], "email");

    EXPECT_EQ(api.post("/auth/v1/token?grant_type=password",
                       Json{{"email", "ana@example.com"}, {"password", "secret-1"}})
                  .status,
              200);

    struct Case {
        const char* name;
        std::string path;
        Json body;
        int status;
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"existing account",
         "/auth/v1/signup",
         {{"email", "ana@example.com"}, {"password", "secret-1"}},
         422,
         "user_already_exists",
         "User already registered"},
        {"short password",
         "/auth/v1/signup",
         {{"email", "bea@example.com"}, {"password", "12345"}},
         422,
         "weak_password",
         "Password should be at least 6 characters."},
        {"wrong password",
         "/auth/v1/token?grant_type=password",
         {{"email", "ana@example.com"}, {"password", "nope-nope"}},
         400,
         "invalid_credentials",
         "Invalid login credentials"},
        {"unknown account",
         "/auth/v1/token?grant_type=password",
         {{"email", "zoe@example.com"}, {"password", "secret-1"}},
         400,
         "invalid_credentials",
         "Invalid login credentials"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the API-version header GoTrue answers {code:<int>, error_code, msg}; with it {code,
        // message}.
        const Reply legacy = api.post(c.path, c.body);
        EXPECT_EQ(legacy.status, c.status);
        EXPECT_EQ(legacy.json()["code"], c.status);
        EXPECT_EQ(legacy.json()["error_code"], c.code);
        EXPECT_EQ(legacy.json()["msg"], c.message);
        const Reply versioned = api.post(c.path, c.body, {}, {{"X-Supabase-Api-Version", "2024-01-01"}});
        EXPECT_EQ(versioned.status, c.status);
        EXPECT_EQ(versioned.json()["code"], c.code);
        EXPECT_EQ(versioned.json()["message"], c.message);
        EXPECT_EQ(versioned.header("x-sb-error-code"), c.code);
    }
}

TEST_F(AuthTest, RefreshTokensRotateAndAreSingleUse) {
    const Json first = api.signUp("ana@example.com");
    const Reply refreshed =
        api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", first["refresh_token"]}});
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_NE(refreshed.json()["refresh_token"], first["refresh_token"]);

    const std::string token = refreshed.json()["access_token"];
    EXPECT_EQ(api.get("/auth/v1/user", token).json()["email"], "ana@example.com");
    const Reply unknown =
        api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", "made-up"}});
    EXPECT_EQ(unknown.json()["error_code"], "refresh_token_not_found");

    // A rotated token coming back means two holders: the whole session ends, the newer token included.
    const Reply reused =
        api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", first["refresh_token"]}});
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.json()["error_code"], "refresh_token_already_used");
    EXPECT_EQ(api.post("/auth/v1/token?grant_type=refresh_token",
                       Json{{"refresh_token", refreshed.json()["refresh_token"]}})
                  .status,
              400);
    EXPECT_EQ(api.get("/auth/v1/user", token).json()["error_code"], "session_not_found");
    // Other sessions of the account are not affected.
    EXPECT_EQ(api.post("/auth/v1/token?grant_type=password",
                       Json{{"email", "ana@example.com"}, {"password", "secret-1"}})
                  .status,
              200);
}

// Each token is the original with a change that lenient base64url decoding ignores.
TEST_F(AuthTest, TokensWithAnyOtherSpellingAreRefused) {
    const std::string token = api.signUp("ana@example.com")["access_token"];
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // A 32-byte signature leaves two unused bits in its last character: setting one keeps the same bytes.
    std::string sameBytes = token;
    sameBytes.back() = alphabet[alphabet.find(token.back()) + 1];
    const std::size_t signature = token.rfind('.') + 1;
    const std::string middle = token.substr(0, signature + 5) + "!" + token.substr(signature + 5);
    const std::pair<const char*, std::string> forged[] = {
        {"junk appended", token + "!!"},   {"padding appended", token + "=="},
        {"junk in the signature", middle}, {"unused bits set", sameBytes},
        {"tilde appended", token + "~"},
    };
    for (const auto& [name, changed] : forged) {
        SCOPED_TRACE(name);
        const Reply user = api.get("/auth/v1/user", changed);
        EXPECT_EQ(user.status, 403);
        EXPECT_EQ(user.json()["error_code"], "bad_jwt");
        EXPECT_EQ(api.get("/rest/v1/grupos?select=id", changed).status, 401);
    }
    httplib::Client raw("127.0.0.1", server.port());
    const auto paddedKey = raw.Get("/auth/v1/settings", httplib::Headers{{"apikey", api.anonKey() + "="}});
    ASSERT_TRUE(paddedKey);
    EXPECT_EQ(paddedKey->status, 401);
    EXPECT_EQ(api.get("/auth/v1/user", token).status, 200);
}

// The access token carries the e-mail and the metadata, and must still fit in an HTTP header.
TEST_F(AuthTest, EmailAndMetadataHaveSizeLimits) {
    const std::string longest = std::string(243, 'a') + "@example.com";
    ASSERT_EQ(longest.size(), 255u);
    const Json session =
        api.post("/auth/v1/signup", Json{{"email", longest}, {"password", "secret-1"}}).json();
    const std::string token = session["access_token"];
    EXPECT_EQ(api.get("/auth/v1/user", token).status, 200);

    struct Case {
        const char* name;
        std::string method;
        std::string path;
        Json body;
        std::string token;
        const char* message;
    };
    const Case cases[] = {
        {"e-mail of 256 characters",
         "POST",
         "/auth/v1/signup",
         {{"email", "b" + longest}, {"password", "secret-1"}},
         "",
         "An email address is too long"},
        {"large metadata at sign-up",
         "POST",
         "/auth/v1/signup",
         {{"email", "bea@example.com"},
          {"password", "secret-1"},
          {"data", {{"note", std::string(2100, 'x')}}}},
         "",
         "User metadata is too large: at most 2048 bytes of JSON"},
        {"metadata grown past the limit",
         "PUT",
         "/auth/v1/user",
         {{"data", {{"note", std::string(2100, 'x')}}}},
         token,
         "User metadata is too large: at most 2048 bytes of JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = api.send(c.method, c.path, c.body.dump(), c.token);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json()["error_code"], "validation_failed");
        EXPECT_EQ(reply.json()["msg"], c.message);
    }
    EXPECT_EQ(api.send("PUT", "/auth/v1/user", Json{{"data", {{"note", "short"}}}}.dump(), token).status,
              200);
    EXPECT_EQ(api.get("/auth/v1/user", token).json()["user_metadata"], Json({{"note", "short"}}));
}

// Recovery links lead only into the app or to the site URL; any other target is replaced by the site URL.
TEST_F(AuthTest, RecoveryLinksNeverLeadToAForeignSite) {
    api.signUp("ana@example.com");
    const std::string site = "http://127.0.0.1:3000";
    const std::pair<std::string, std::string> targets[] = {
        {"tavoruapp://reset-callback/", "tavoruapp://reset-callback/"},
        {site + "/welcome", site + "/welcome"},
        {"https://attacker.example/steal", site},
        {"http://127.0.0.1:3000@attacker.example/", site},
        {"http://127.0.0.1:3001/", site},
        {"javascript:alert(1)", site},
    };
    for (const auto& [requested, expected] : targets) {
        SCOPED_TRACE(requested);
        ASSERT_EQ(
            api.post("/auth/v1/recover?redirect_to=" + encoded(requested), Json{{"email", "ana@example.com"}})
                .status,
            200);
        const std::string link = server.recoveryLink(QStringLiteral("ana@example.com")).toStdString();
        EXPECT_EQ(queryValue(link, "redirect_to"), expected);
        // The link's own redirect_to is checked the same way, so it cannot be swapped for another.
        const std::string swapped = "/auth/v1/verify?type=recovery&token=" + queryValue(link, "token") +
                                    "&redirect_to=https%3A%2F%2Fattacker.example%2F";
        const std::string location = api.get(swapped).header("Location");
        EXPECT_EQ(location.rfind(site + "#access_token=", 0), 0u) << location;
    }
}

TEST_F(AuthTest, UserEndpointChecksTheBearerAndLogoutEndsTheSession) {
    const Json session = api.signUp("ana@example.com");
    const std::string token = session["access_token"];

    httplib::Client raw("127.0.0.1", server.port());
    const auto noBearer = raw.Get("/auth/v1/user", httplib::Headers{{"apikey", api.anonKey()}});
    ASSERT_TRUE(noBearer);
    EXPECT_EQ(noBearer->status, 401);
    EXPECT_EQ(Json::parse(noBearer->body)["error_code"], "no_authorization");

    const Reply forged = api.get("/auth/v1/user", token.substr(0, token.size() - 2) + "xx");
    EXPECT_EQ(forged.status, 403);
    EXPECT_EQ(forged.json()["error_code"], "bad_jwt");
    const Reply anon = api.get("/auth/v1/user");
    EXPECT_EQ(anon.status, 403);
    EXPECT_EQ(anon.json()["msg"], "invalid claim: missing sub claim");

    EXPECT_EQ(api.post("/auth/v1/logout", Json::object(), token).status, 204);
    EXPECT_EQ(api.get("/auth/v1/user", token).json()["error_code"], "session_not_found");
    EXPECT_EQ(
        api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", session["refresh_token"]}})
            .status,
        400);
}

TEST_F(AuthTest, RecoveryLinkLeadsToACodeForANewPassword) {
    api.signUp("ana@example.com");
    ASSERT_EQ(api.post("/auth/v1/recover?redirect_to=tavoruapp%3A%2F%2Freset-callback%2F",
                       Json{{"email", "ana@example.com"},
                            {"code_challenge", challengeOf(kVerifier)},
                            {"code_challenge_method", "s256"}})
                  .status,
              200);
    EXPECT_EQ(api.post("/auth/v1/recover", Json{{"email", "nobody@example.com"}}).status, 200);

    const std::string link = server.recoveryLink(QStringLiteral("ana@example.com")).toStdString();
    EXPECT_EQ(link.rfind(server.url().toStdString() + "/auth/v1/verify?token=pkce_", 0), 0u) << link;
    const Reply verified = api.get(pathOf(link));
    ASSERT_EQ(verified.status, 303);
    const std::string location = verified.header("Location");
    EXPECT_EQ(location.rfind("tavoruapp://reset-callback/?code=", 0), 0u) << location;
    const std::string code = queryValue(location, "code");

    // The link works once.
    EXPECT_EQ(queryValue(api.get(pathOf(link)).header("Location"), "error_code"), "otp_expired");

    const Reply badVerifier = api.post("/auth/v1/token?grant_type=pkce",
                                       Json{{"auth_code", code}, {"code_verifier", kVerifier + "x"}});
    EXPECT_EQ(badVerifier.status, 400);
    EXPECT_EQ(badVerifier.json()["error_code"], "bad_code_verifier");
    const Reply exchanged =
        api.post("/auth/v1/token?grant_type=pkce", Json{{"auth_code", code}, {"code_verifier", kVerifier}});
    ASSERT_EQ(exchanged.status, 200);
    const Reply again =
        api.post("/auth/v1/token?grant_type=pkce", Json{{"auth_code", code}, {"code_verifier", kVerifier}});
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(again.json()["error_code"], "flow_state_not_found");

    const std::string token = exchanged.json()["access_token"];
    EXPECT_EQ(
        api.send("PUT", "/auth/v1/user", Json{{"password", "12345"}}.dump(), token).json()["error_code"],
        "weak_password");
    ASSERT_EQ(api.send("PUT", "/auth/v1/user", Json{{"password", "new-secret"}}.dump(), token).status, 200);
    EXPECT_EQ(api.post("/auth/v1/token?grant_type=password",
                       Json{{"email", "ana@example.com"}, {"password", "new-secret"}})
                  .status,
              200);
}

TEST_F(AuthTest, GoogleIsNotEnabledWithoutTheStandIn) {
    httplib::Client browser("127.0.0.1", server.port());
    const auto authorize =
        browser.Get("/auth/v1/authorize?provider=google&redirect_to=tavoruapp%3A%2F%2Flogin-callback%2F");
    ASSERT_TRUE(authorize);
    EXPECT_EQ(authorize->status, 400);
    EXPECT_EQ(Json::parse(authorize->body)["msg"], "Unsupported provider: provider is not enabled");
    for (const char* page :
         {"/auth/v1/local-google?state=x", "/auth/v1/callback?state=x&email=ana%40example.com"}) {
        const auto reply = browser.Get(page);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404) << page;
    }
    EXPECT_EQ(api.get("/auth/v1/settings").json()["external"]["google"], false);
}

class GoogleStandInTest : public ::testing::Test {
protected:
    LocalBackendProcess server{{QStringLiteral("--google-stand-in")}};
    BackendApi api{server};
    httplib::Client browser{"127.0.0.1", server.port()}; // a browser sends no apikey header

    // The stand-in page's path after opening the authorize link.
    std::string openAuthorize(const std::string& authorizeQuery) {
        const auto authorize = browser.Get("/auth/v1/authorize?provider=google&" + authorizeQuery);
        if (!authorize || authorize->status != 302)
            throw std::runtime_error("authorize failed");
        return pathOf(authorize->get_header_value("Location"));
    }
};

TEST_F(GoogleStandInTest, SignInNeedsTheProjectKeyAndLinksTheAccountWithTheSameEmail) {
    api.signUp("ana@example.com");
    const std::string page = openAuthorize("redirect_to=tavoruapp%3A%2F%2Flogin-callback%2F&code_challenge=" +
                                           challengeOf(kVerifier) + "&code_challenge_method=s256");
    const auto form = browser.Get(page);
    ASSERT_TRUE(form);
    EXPECT_NE(form->body.find("name=\"email\""), std::string::npos);
    EXPECT_NE(form->body.find("name=\"apikey\" type=\"password\""), std::string::npos);

    // Knowing an e-mail address is not enough.
    const std::string callback =
        "/auth/v1/callback?state=" + queryValue(page, "state") + "&email=ana%40example.com";
    for (const std::string& key : {std::string(), std::string("not-the-key"), api.anonKey() + "="}) {
        const auto refused = browser.Get(callback + "&apikey=" + encoded(key));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401) << key;
        EXPECT_FALSE(refused->has_header("Location"));
    }

    const auto accepted = browser.Get(callback + "&apikey=" + api.anonKey());
    ASSERT_TRUE(accepted);
    ASSERT_EQ(accepted->status, 302);
    const std::string location = accepted->get_header_value("Location");
    EXPECT_EQ(location.rfind("tavoruapp://login-callback/?code=", 0), 0u) << location;

    const Reply session =
        api.post("/auth/v1/token?grant_type=pkce",
                 Json{{"auth_code", queryValue(location, "code")}, {"code_verifier", kVerifier}});
    ASSERT_EQ(session.status, 200);
    const Json user = api.get("/auth/v1/user", session.json()["access_token"]).json();
    EXPECT_EQ(user["app_metadata"]["providers"], Json::array({"email", "google"}));
    // Manual linking stays off, as on a default project.
    EXPECT_EQ(api.get("/auth/v1/user/identities/authorize?provider=google&skip_http_redirect=true",
                      session.json()["access_token"])
                  .json()["error_code"],
              "manual_linking_disabled");
}

TEST_F(GoogleStandInTest, KeyFromTheLinkAndForeignReturnTargets) {
    // An authorize link that carries the key hands it to the page, which then asks only for the e-mail.
    const std::string page =
        openAuthorize("apikey=" + api.anonKey() + "&redirect_to=https%3A%2F%2Fattacker.example%2F");
    const auto form = browser.Get(page);
    ASSERT_TRUE(form);
    EXPECT_NE(form->body.find("type=\"hidden\" name=\"apikey\" value=\"" + api.anonKey() + "\""),
              std::string::npos);
    // Without PKCE the tokens travel in the link, so it must stay on the site URL.
    const auto callback = browser.Get("/auth/v1/callback?state=" + queryValue(page, "state") +
                                      "&email=ana%40example.com&apikey=" + api.anonKey());
    ASSERT_TRUE(callback);
    ASSERT_EQ(callback->status, 302);
    const std::string location = callback->get_header_value("Location");
    EXPECT_EQ(location.rfind("http://127.0.0.1:3000#access_token=", 0), 0u) << location;

    // A wrong key in the link is not carried over.
    const auto asking =
        browser.Get(openAuthorize("apikey=not-the-key&redirect_to=tavoruapp%3A%2F%2Flogin-callback%2F"));
    ASSERT_TRUE(asking);
    EXPECT_NE(asking->body.find("name=\"apikey\" type=\"password\""), std::string::npos);
}

TEST_F(AuthTest, GatewayRefusesRequestsWithoutAValidApiKey) {
    httplib::Client raw("127.0.0.1", server.port());
    const std::pair<httplib::Headers, const char*> keys[] = {
        {{}, "No API key found in request"},
        {{{"apikey", "not-a-project-key"}}, "Invalid API key"},
    };
    for (const auto& [headers, message] : keys) {
        for (const char* path :
             {"/auth/v1/user", "/rest/v1/grupos?select=*", "/storage/v1/object/videoteca/a.json"}) {
            SCOPED_TRACE(std::string(path) + " " + message);
            const auto reply = raw.Get(path, headers);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 401);
            EXPECT_EQ(Json::parse(reply->body)["message"], message);
        }
    }
}

TEST_F(AuthTest, ClockMovesOnlyOnATestServer) {
    EXPECT_EQ(api.post("/test/v1/clock", Json{{"advance_seconds", 3600}}).status, 404);
    LocalBackendProcess clocked({QStringLiteral("--test-clock")});
    httplib::Client raw("127.0.0.1", clocked.port());
    const auto withoutKey = raw.Post("/test/v1/clock", R"({"advance_seconds":3600})", "application/json");
    ASSERT_TRUE(withoutKey);
    EXPECT_EQ(withoutKey->status, 401);
}

TEST(ExpiredTokenTest, EachServiceRefusesAnExpiredAccessTokenInItsOwnWay) {
    LocalBackendProcess server({QStringLiteral("--test-clock")});
    BackendApi api(server);
    const Json session = api.signUp("ana@example.com");
    EXPECT_EQ(api.get("/auth/v1/user", session["access_token"]).status, 200);
    server.advanceClock(3601);

    struct Case {
        std::string path;
        int status;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"/rest/v1/grupos?select=*", 401, "code", "PGRST303"},
        {"/auth/v1/user", 403, "error_code", "bad_jwt"},
        {"/storage/v1/object/videoteca/videoteca_completa.json", 400, "statusCode", "403"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Reply reply = api.get(c.path, session["access_token"]);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json()[c.field], c.value);
    }
    // The refresh token outlives the access token.
    EXPECT_EQ(
        api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", session["refresh_token"]}})
            .status,
        200);
}

} // namespace
} // namespace tavoru::test

#include "BackendApi.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
    return QUrlQuery(QUrl(QString::fromStdString(url))).queryItemValue(QString::fromLatin1(name)).toStdString();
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

    EXPECT_EQ(api.post("/auth/v1/token?grant_type=password", Json{{"email", "ana@example.com"}, {"password", "secret-1"}})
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
        {"existing account", "/auth/v1/signup", {{"email", "ana@example.com"}, {"password", "secret-1"}}, 422,
         "user_already_exists", "User already registered"},
        {"short password", "/auth/v1/signup", {{"email", "bea@example.com"}, {"password", "12345"}}, 422,
         "weak_password", "Password should be at least 6 characters."},
        {"wrong password", "/auth/v1/token?grant_type=password", {{"email", "ana@example.com"}, {"password", "nope-nope"}},
         400, "invalid_credentials", "Invalid login credentials"},
        {"unknown account", "/auth/v1/token?grant_type=password", {{"email", "zoe@example.com"}, {"password", "secret-1"}},
         400, "invalid_credentials", "Invalid login credentials"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the API-version header GoTrue answers {code:<int>, error_code, msg}; with it {code, message}.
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
    const Reply refreshed = api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", first["refresh_token"]}});
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_NE(refreshed.json()["refresh_token"], first["refresh_token"]);

    const Reply reused = api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", first["refresh_token"]}});
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.json()["error_code"], "refresh_token_already_used");
    const Reply unknown = api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", "made-up"}});
    EXPECT_EQ(unknown.json()["error_code"], "refresh_token_not_found");

    const std::string token = refreshed.json()["access_token"];
    EXPECT_EQ(api.get("/auth/v1/user", token).json()["email"], "ana@example.com");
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
    EXPECT_EQ(api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", session["refresh_token"]}}).status,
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

    const Reply badVerifier = api.post("/auth/v1/token?grant_type=pkce", Json{{"auth_code", code}, {"code_verifier", kVerifier + "x"}});
    EXPECT_EQ(badVerifier.status, 400);
    EXPECT_EQ(badVerifier.json()["error_code"], "bad_code_verifier");
    const Reply exchanged = api.post("/auth/v1/token?grant_type=pkce", Json{{"auth_code", code}, {"code_verifier", kVerifier}});
    ASSERT_EQ(exchanged.status, 200);
    const Reply again = api.post("/auth/v1/token?grant_type=pkce", Json{{"auth_code", code}, {"code_verifier", kVerifier}});
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(again.json()["error_code"], "flow_state_not_found");

    const std::string token = exchanged.json()["access_token"];
    EXPECT_EQ(api.send("PUT", "/auth/v1/user", Json{{"password", "12345"}}.dump(), token).json()["error_code"],
              "weak_password");
    ASSERT_EQ(api.send("PUT", "/auth/v1/user", Json{{"password", "new-secret"}}.dump(), token).status, 200);
    EXPECT_EQ(api.post("/auth/v1/token?grant_type=password", Json{{"email", "ana@example.com"}, {"password", "new-secret"}})
                  .status,
              200);
}

TEST_F(AuthTest, GoogleStandInLinksTheAccountWithTheSameEmail) {
    api.signUp("ana@example.com");
    httplib::Client browser("127.0.0.1", server.port());  // a browser sends no apikey
    const auto authorize = browser.Get(
        "/auth/v1/authorize?provider=google&redirect_to=tavoruapp%3A%2F%2Flogin-callback%2F&code_challenge=" +
        challengeOf(kVerifier) + "&code_challenge_method=s256");
    ASSERT_TRUE(authorize);
    ASSERT_EQ(authorize->status, 302);
    const std::string page = pathOf(authorize->get_header_value("Location"));
    const auto form = browser.Get(page);
    ASSERT_TRUE(form);
    EXPECT_NE(form->body.find("name=\"email\""), std::string::npos);

    const auto callback = browser.Get("/auth/v1/callback?state=" + queryValue(page, "state") + "&email=ana%40example.com");
    ASSERT_TRUE(callback);
    ASSERT_EQ(callback->status, 302);
    const std::string location = callback->get_header_value("Location");
    EXPECT_EQ(location.rfind("tavoruapp://login-callback/?code=", 0), 0u) << location;

    const Reply session = api.post("/auth/v1/token?grant_type=pkce",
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

TEST_F(AuthTest, GatewayRefusesRequestsWithoutAValidApiKey) {
    httplib::Client raw("127.0.0.1", server.port());
    const std::pair<httplib::Headers, const char*> keys[] = {
        {{}, "No API key found in request"},
        {{{"apikey", "not-a-project-key"}}, "Invalid API key"},
    };
    for (const auto& [headers, message] : keys) {
        for (const char* path : {"/auth/v1/user", "/rest/v1/grupos?select=*", "/storage/v1/object/videoteca/a.json"}) {
            SCOPED_TRACE(std::string(path) + " " + message);
            const auto reply = raw.Get(path, headers);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 401);
            EXPECT_EQ(Json::parse(reply->body)["message"], message);
        }
    }
}

TEST(ExpiredTokenTest, EachServiceRefusesAnExpiredAccessTokenInItsOwnWay) {
    LocalBackendProcess server({QStringLiteral("--jwt-expiry"), QStringLiteral("1")});
    BackendApi api(server);
    const Json session = api.signUp("ana@example.com");
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));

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
    EXPECT_EQ(api.post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", session["refresh_token"]}}).status,
              200);
}

}  // namespace
}  // namespace tavoru::test

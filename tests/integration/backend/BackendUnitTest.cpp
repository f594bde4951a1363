// Parts of the backend client that need no server: PKCE, address policy, return links, error bodies,
// session storage, and requests that never get an answer.
#include "BackendError.h"
#include "BackendUrl.h"
#include "HttpCall.h"
#include "Pkce.h"
#include "ReturnLink.h"
#include "SessionJson.h"
#include "SessionStore.h"
#include "SupabaseClient.h"

#include "AwaitTask.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "QtPrinters.h"

namespace tavoru {
namespace {

// Checks the building blocks of the backend client without a backend. Parsing and policy functions
// are fed tables of inputs, and each failing row prints its input. Session files are written to
// temporary directories, and requests go to local ports that are closed or stay silent. The deep
// link tests follow a sign-in from the page it opens to the link that returns: GoogleFlow catches
// the page and digs out its state, and the client takes a link only if it fits a sign-in that is
// still pending.
TEST(Pkce, ChallengeMatchesRfc7636Example) {
    EXPECT_EQ(pkce::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(Pkce, VerifiersAreUnreservedTextOfLegalLengthAndNeverRepeat) {
    // The anchors make the pattern cover the whole text, so it checks both the alphabet and the
    // length of 43 to 128 characters.
    const QRegularExpression unreserved(QStringLiteral("^[A-Za-z0-9._~-]{43,128}$"));
    const QString first = pkce::newVerifier();
    EXPECT_TRUE(unreserved.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, pkce::newVerifier());
    EXPECT_NE(pkce::newState(), pkce::newState());
    // An equals sign would be base64 padding, which has a meaning of its own inside a query
    // string, where the state travels.
    EXPECT_FALSE(pkce::newState().contains(QLatin1Char('=')));
}

TEST(BackendUrl, OnlyHttpsOrLoopbackHttpIsAllowed) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://abc.supabase.co", true},
        {"https://abc.supabase.co/", true},
        {"http://127.0.0.1:54321", true},
        {"http://127.8.9.1:80", true},
        {"http://localhost:54321", true},
        {"http://LOCALHOST", true},
        {"http://[::1]:8080", true},
        {"http://example.com", false},
        {"http://10.0.0.2:54321", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost.example.com", false},
        {"ftp://127.0.0.1", false},
        {"https://user:pw@abc.supabase.co", false},
        {"abc.supabase.co", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAllowedBackendUrl(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}

// The constructor itself throws, so no client exists for a refused address. A key of blanks counts
// as missing.
TEST(BackendUrl, ClientRefusesInsecureAddressOrMissingKey) {
    EXPECT_THROW(SupabaseClient(
                     {QUrl(QStringLiteral("http://example.com")), QStringLiteral("key"), nullptr, 1000, {}}),
                 BackendError);
    EXPECT_THROW(
        SupabaseClient({QUrl(QStringLiteral("https://example.com")), QStringLiteral(" "), nullptr, 1000, {}}),
        BackendError);
    // A null session store and an empty browser opener are no reason to refuse; other tests here
    // rely on that.
    EXPECT_NO_THROW(SupabaseClient(
        {QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key"), nullptr, 1000, {}}));
}

TEST(ReturnLink, ParsesOnlyOurSchemeAndHostsWithACodeOrAnError) {
    using Kind = ReturnLink::Kind;
    // A row without a kind must not parse at all. An error may stand in the query or behind the #,
    // and in the latter case the state is still taken from the query. Tokens behind the # do not
    // count as a code. Scheme and host match in any letter case, and + or %20 in a description
    // becomes a space.
    const struct {
        const char* link;
        std::optional<Kind> kind;
        const char* code;
        const char* state;
        const char* error;
        const char* description;
    } cases[] = {
        {"tavoruapp://login-callback/?code=c1&state=s1", Kind::Login, "c1", "s1", "", ""},
        {"TavoruApp://Login-Callback/?code=c1", Kind::Login, "c1", "", "", ""},
        {"tavoruapp://reset-callback/?code=c2", Kind::Reset, "c2", "", "", ""},
        {"tavoruapp://reset-callback/"
         "?error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid",
         Kind::Reset, "", "", "access_denied", "Email link is invalid"},
        {"tavoruapp://login-callback/?state=s#error=server_error&error_description=Oops%20no", Kind::Login,
         "", "s", "server_error", "Oops no"},
        {"tavoruapp://login-callback/#access_token=t&refresh_token=r", std::nullopt, "", "", "", ""},
        {"tavoruapp://login-callback/", std::nullopt, "", "", "", ""},
        {"tavoruapp://other/?code=c", std::nullopt, "", "", "", ""},
        {"https://login-callback/?code=c", std::nullopt, "", "", "", ""},
        {"evil://reset-callback/?code=c", std::nullopt, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto parsed = parseReturnLink(QUrl(QString::fromLatin1(c.link)));
        // Comparing presence first keeps the lines below from dereferencing an empty optional on
        // either side.
        ASSERT_EQ(parsed.has_value(), c.kind.has_value()) << c.link;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->kind, *c.kind) << c.link;
        EXPECT_EQ(parsed->code, QString::fromLatin1(c.code)) << c.link;
        EXPECT_EQ(parsed->state, QString::fromLatin1(c.state)) << c.link;
        EXPECT_EQ(parsed->error, QString::fromLatin1(c.error)) << c.link;
        EXPECT_EQ(parsed->errorDescription, QString::fromLatin1(c.description)) << c.link;
    }
}

TEST(HttpCall, DecodesEveryBackendErrorShape) {
    // The rows fix which field wins. A numeric code such as 422 gives way to the text in
    // error_code; error serves as the code only where there is no code field, so the missing
    // object yields NoSuchKey and not not_found. A statusCode in the body beats the HTTP status:
    // 400 with "409" inside is reported as 409. Without JSON the message is built from the status
    // and the code stays empty.
    const struct {
        int status;
        const char* body;
        const char* message;
        const char* code;
        int httpStatus;
    } cases[] = {
        // Auth, versioned and unversioned, OAuth style
        {400, R"({"code":"invalid_credentials","message":"Invalid login credentials"})",
         "Invalid login credentials", "invalid_credentials", 400},
        {422,
         R"({"code":422,"error_code":"weak_password","msg":"Password should be at least 6 characters."})",
         "Password should be at least 6 characters.", "weak_password", 422},
        {400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})",
         "Invalid Refresh Token", "invalid_grant", 400},
        // PostgREST
        {403,
         R"({"code":"42501","details":null,"hint":null,"message":"new row violates row-level security policy for table \"t\""})",
         "new row violates row-level security policy for table \"t\"", "42501", 403},
        // Storage: the real status is the text in the body
        {400,
         R"({"statusCode":"409","code":"KeyAlreadyExists","error":"Duplicate","message":"The resource already exists"})",
         "The resource already exists", "KeyAlreadyExists", 409},
        {400, R"({"statusCode":"404","code":"NoSuchKey","error":"not_found","message":"Object not found"})",
         "Object not found", "NoSuchKey", 404},
        {400, R"({"statusCode":"403","code":"AccessDenied","error":"Unauthorized","message":"denied"})",
         "denied", "AccessDenied", 403},
        // Gateway without a JSON body
        {502, "<html>Bad gateway</html>", "The backend answered HTTP 502", "", 502},
    };
    for (const auto& c : cases) {
        const BackendError error = decodeError(c.status, QByteArray(c.body));
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.body;
        EXPECT_EQ(error.code(), QString::fromLatin1(c.code)) << c.body;
        EXPECT_EQ(error.httpStatus(), c.httpStatus) << c.body;
    }
    // Callers look for the code in the error's text.
    EXPECT_NE(std::string(decodeError(403, R"({"code":"42501","message":"m"})").what()).find("42501"),
              std::string::npos);
}

TEST(SessionStorage, FileIsOwnerOnlyAndRoundTrips) {
    QTemporaryDir dir;
    // The folder sub does not exist yet, so save() has to create it.
    const QString path = dir.filePath(QStringLiteral("sub/session.json"));
    FileSessionStore store(path);
    // A missing file is an ordinary state: load() returns an empty optional and does not throw.
    EXPECT_FALSE(store.load());
    store.save("first");
    store.save("second");
    EXPECT_EQ(store.load(), QByteArray("second"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Checked after the second save, so the permissions must also hold for a file that was
    // replaced.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    store.clear();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(store.load());
}

TEST(SessionStorage, SessionSurvivesItsStoredForm) {
    // With a fixed time passed in, the expiry can be compared exactly: 1,700,000,000 plus 3,600
    // seconds is 1,700,003,600.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const QJsonObject answer =
        QJsonDocument::fromJson(R"({"access_token":"a","refresh_token":"r","expires_in":3600,
        "user":{"id":"u1","email":"t@x.mx","identities":[{"provider":"email"},{"provider":"google"}]}})")
            .object();
    const auto session = sessionFromJson(answer, now);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->expiresAt, now.addSecs(3600));
    EXPECT_EQ(session->user.providers, QStringList({QStringLiteral("email"), QStringLiteral("google")}));
    // expires_in counts from the moment of the answer, so the stored form has to keep the
    // resulting point in time. Counting again at load would move the expiry, and the comparison
    // below would fail.
    const auto back = sessionFromStored(sessionToStored(*session));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accessToken, QStringLiteral("a"));
    EXPECT_EQ(back->refreshToken, QStringLiteral("r"));
    EXPECT_EQ(back->expiresAt, session->expiresAt);
    EXPECT_EQ(back->user.id, QStringLiteral("u1"));
    EXPECT_EQ(back->user.providers, session->user.providers);
    // A bare user (sign-up with confirmation on) or a damaged store holds no session.
    EXPECT_FALSE(sessionFromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")}}));
    EXPECT_FALSE(sessionFromStored("not json"));
}

TEST(SessionStorage, DefaultStoreKeepsASessionPerDataFolder) {
    QTemporaryDir dir;
    const auto store = makeDefaultSessionStore(dir.path());
    ASSERT_TRUE(store);
    store->save("tokens");
    EXPECT_EQ(store->load(), QByteArray("tokens"));
    // The default store need not be a file. The permissions are checked only when it is one;
    // saving, loading and clearing must work for any kind.
    if (dynamic_cast<FileSessionStore*>(store.get())) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("session.json"))).constData(), &info),
                  0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // The temporary directory removes only files, so a store of another kind depends on this call
    // to leave nothing behind.
    store->clear();
    EXPECT_FALSE(store->load());
}

// A client whose browser opener records the page instead of showing it.
struct GoogleFlow {
    QUrl opened;
    std::unique_ptr<SupabaseClient> client;

    // The opener keeps a pointer to this object, so a GoogleFlow has to stay where it was built;
    // after a move, pages would be written to the old place. Its client has no session store and
    // keeps its session in memory.
    explicit GoogleFlow(const QUrl& backend) {
        client = std::make_unique<SupabaseClient>(
            SupabaseClient::Options{backend, QStringLiteral("anon"), nullptr, 2000, [this](const QUrl& url) {
                                        opened = url;
                                        return true;
                                    }});
    }

    // The state that our sign-in added to the return link.
    QString start() {
        test::await(client->signInWithGoogle(QUrl(QStringLiteral("tavoruapp://login-callback/"))));
        // The return link is itself a value in the page's query, with its own ?, = and : escaped.
        // Full decoding turns it back into an address, and the state is then read from the query
        // of that inner address.
        const QUrl redirect(
            QUrlQuery(opened).queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded));
        return QUrlQuery(redirect).queryItemValue(QStringLiteral("state"));
    }
};

// Listening without a port number lets the system choose a free one. The server closes on return,
// so connections to that port are refused as long as no other program takes it in the meantime.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

TEST(DeepLink, GoogleSignInOpensAuthorizePageWithChallengeAndState) {
    // The address ends in a slash, so the path check below also shows that joining the two does
    // not produce a double slash.
    GoogleFlow flow(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())));
    const QString state = flow.start();
    EXPECT_EQ(flow.opened.path(), QStringLiteral("/auth/v1/authorize"));
    const QUrlQuery query(flow.opened);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("provider")), QStringLiteral("google"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("s256"));
    // A SHA-256 digest has 32 bytes, which make 43 characters of base64url without padding.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
    EXPECT_FALSE(state.isEmpty());

    // Without a browser opener the sign-in cannot show its page and has to fail instead of waiting
    // for a link.
    SupabaseClient noBrowser(
        {QUrl(QStringLiteral("https://x.supabase.co")), QStringLiteral("anon"), nullptr, 1000, {}});
    EXPECT_THROW(test::await(noBrowser.signInWithGoogle(QUrl(QStringLiteral("tavoruapp://login-callback/")))),
                 BackendError);
}

TEST(DeepLink, AcceptsOnlyLinksOfAPendingFlow) {
    GoogleFlow flow(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
    const QString state = flow.start();
    const auto link = [](const QString& text) { return QUrl(text); };
    // Each row breaks one condition: scheme, host, wrong state, no state, neither code nor error,
    // or a kind of flow that was never started.
    const struct {
        QString link;
        bool accepted;
    } refused[] = {
        {QStringLiteral("https://login-callback/?code=c&state=") + state, false},
        {QStringLiteral("tavoruapp://elsewhere/?code=c&state=") + state, false},
        {QStringLiteral("tavoruapp://login-callback/?code=c&state=forged"), false},
        {QStringLiteral("tavoruapp://login-callback/?code=c"), false},
        {QStringLiteral("tavoruapp://login-callback/?state=") + state, false},
        // No recovery mail was asked for.
        {QStringLiteral("tavoruapp://reset-callback/?code=c"), false},
    };
    // A refused link must leave the pending sign-in untouched, or the matching link below would no
    // longer be accepted.
    for (const auto& c : refused)
        EXPECT_EQ(flow.client->handleDeepLink(link(c.link)), c.accepted) << c.link.toStdString();

    // The matching link is taken once; its exchange fails here (no server) and is reported.
    QSignalSpy failures(flow.client.get(), &SupabaseClient::returnLinkFailed);
    // True means that the link was taken, not that the sign-in worked; the outcome follows as a
    // signal.
    EXPECT_TRUE(flow.client->handleDeepLink(
        link(QStringLiteral("tavoruapp://login-callback/?code=c&state=") + state)));
    // The event loop has not run since the first call, so the pending sign-in must end when its
    // link is taken and not when the exchange finishes. Otherwise one code could be sent twice.
    EXPECT_FALSE(flow.client->handleDeepLink(
        link(QStringLiteral("tavoruapp://login-callback/?code=c&state=") + state)));
    ASSERT_TRUE(failures.wait(5000));
    EXPECT_FALSE(flow.client->currentSession());

    // A link reporting an error is consumed without a session.
    const QString second = flow.start();
    EXPECT_TRUE(flow.client->handleDeepLink(link(
        QStringLiteral("tavoruapp://login-callback/?error=access_denied&error_description=No+way&state=") +
        second)));
    // There is no wait here: an error link needs no request, so its signal has to arrive before
    // handleDeepLink() returns. The count is 2 with the failed exchange from above, and the
    // assertion guards the access to the second entry.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures.at(1).at(0).toString(), QStringLiteral("No way"));
    EXPECT_FALSE(flow.client->currentSession());
}

TEST(Requests, NoAnswerFailsQuicklyWithStatusZero) {
    QTcpServer silent; // accepts connections and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The accepted sockets belong to the server and stay open until the test ends, so the client
    // sees neither data nor a closed connection and has to run into its own time limit.
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection,
                     [&] { held.append(silent.nextPendingConnection()); });

    // A refused connection is reported as network, a silent server as timeout. Both carry status
    // 0, as no HTTP answer exists.
    const struct {
        quint16 port;
        const char* code;
    } cases[] = {{closedPort(), "network"}, {silent.serverPort(), "timeout"}};
    for (const auto& c : cases) {
        SupabaseClient client({QUrl(QStringLiteral("http://127.0.0.1:%1").arg(c.port)),
                               QStringLiteral("anon"),
                               nullptr,
                               500,
                               {}});
        QElapsedTimer clock;
        clock.start();
        try {
            test::await(client.signInWithPassword(QStringLiteral("a@b.mx"), QStringLiteral("secret")));
            ADD_FAILURE() << "no error for " << c.code;
        } catch (const BackendError& error) {
            EXPECT_EQ(error.httpStatus(), 0);
            EXPECT_EQ(error.code(), QString::fromLatin1(c.code));
        }
        // The time limit is 500 ms; the bound of 4000 leaves room for slow machines and still
        // catches a client that ignores its limit.
        EXPECT_LT(clock.elapsed(), 4000) << c.code;
    }
}

} // namespace
} // namespace tavoru

// The backend client against tavoru-local-backend: sessions, tables, storage and return links over
// real HTTP.
#include "AwaitTask.h"
#include "LocalBackendProcess.h"
#include "SessionJson.h"
#include "SessionStore.h"
#include "SupabaseClient.h"
#include "TempStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <QCoro/QCoroNetworkReply>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "QtPrinters.h"

namespace tavoru {
namespace {

// Drives SupabaseClient over real HTTP against a server process that the fixture owns, so each
// test starts with its own server, session file and event list. Clients come from newClient() and
// meet only in that session file, which is how a test plays a restart: it makes a second client
// and calls restoreSession(). Auth signals of all these clients land in one list, so tests clear
// it before the step they want to check. Where a browser is needed, the fixture records the page
// the client wants opened, follows its redirects by hand and gives the final link back to the
// client.
const QString kPassword = QStringLiteral("secreto-123");

// Clients capture the fixture in their callbacks. They are locals of the test bodies, so they are
// gone before the members below are destroyed; a client kept longer would write into a dead
// object.
class BackendIntegration : public ::testing::Test {
protected:
    // The argument list is replaced as a whole, not extended: a derived fixture that passes its
    // own list runs without the row cap of 5 and without the Google page unless it repeats them.
    explicit BackendIntegration(QStringList serverArguments = {QStringLiteral("--max-rows"),
                                                               QStringLiteral("5"),
                                                               QStringLiteral("--google-stand-in")})
        : server(serverArguments) {}

    QString sessionPath() const { return data.filePath(QStringLiteral("session.json")); }

    // A new client object on the same session file, as after a restart of the program.
    std::unique_ptr<SupabaseClient> newClient() {
        // The options are filled by position: address, key, session store, time limit in
        // milliseconds, browser opener. Each client gets its own FileSessionStore object, so only
        // the file's content passes from one client to the next.
        auto client = std::make_unique<SupabaseClient>(SupabaseClient::Options{
            QUrl(server.url()), server.anonKey(), std::make_shared<FileSessionStore>(sessionPath()), 5000,
            [this](const QUrl& url) {
                // Returning true stands for a browser that did open. Nothing is shown; the test
                // reads the address from the member.
                opened = url;
                return true;
            }});
        // The connection ends with the client, its sender. Events of several clients are appended
        // to the same list in the order they are emitted.
        QObject::connect(client.get(), &SupabaseClient::authStateChanged,
                         [this](AuthEvent e) { events.push_back(e); });
        return client;
    }

    // Follows one redirect of the backend's browser pages, as a browser would.
    QUrl redirectOf(const QUrl& url) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The caller owns a reply returned by the network manager, hence the unique_ptr.
        std::unique_ptr<QNetworkReply> reply(browser.get(request));
        test::await(qCoro(reply.get()).waitForFinished());
        // A relative Location is completed from the requested address, an absolute one is taken as
        // it is. Without the header the result is the requested address again, which the scheme
        // and host checks in the tests then reject.
        return url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    }

    test::LocalBackendProcess server;
    test::TempStore store;
    QTemporaryDir data;
    QNetworkAccessManager browser;
    QUrl opened;
    std::vector<AuthEvent> events;
};

// Access tokens get a lifetime of 2 and the server a clock that the test can move, so advancing it
// by 3 outdates a token without any sleeping.
class BackendShortTokens : public BackendIntegration {
protected:
    BackendShortTokens()
        : BackendIntegration(
              {QStringLiteral("--jwt-expiry"), QStringLiteral("2"), QStringLiteral("--test-clock")}) {}
};

// Three clients take turns on one session file: the first writes it, the second restores from it
// and signs out, and the third has to start empty.
TEST_F(BackendIntegration, SessionIsStoredPrivatelyRestoredAndClearedOnSignOut) {
    auto first = newClient();
    const auto signedUp = test::await(first->signUp(QStringLiteral("ana@escuela.mx"), kPassword));
    // The result can be empty, and signedUp is dereferenced from here on, so the test has to stop
    // if no session came back.
    ASSERT_TRUE(signedUp);
    EXPECT_EQ(events, std::vector{AuthEvent::SignedIn});

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(sessionPath()).constData(), &info), 0);
    // st_mode also holds the file type; the mask leaves the permission bits. 0600 means read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (const auto& [key, value] : store.store().documentEntries()) {
        // get_if gives null for entries that hold something other than bytes; those are passed
        // over.
        const QByteArray* text = std::get_if<QByteArray>(&value);
        EXPECT_FALSE(text && (text->contains(signedUp->refreshToken.toUtf8()) ||
                              text->contains(signedUp->accessToken.toUtf8())))
            << key.toStdString();
    }

    events.clear();
    // The first client still exists but shares no object with this one, so the session has to come
    // through the file.
    auto second = newClient();
    test::await(second->restoreSession());
    EXPECT_EQ(events, std::vector{AuthEvent::InitialSession});
    ASSERT_TRUE(second->currentUser());
    EXPECT_EQ(second->currentUser()->id, signedUp->user.id);
    EXPECT_EQ(second->currentUser()->email, QStringLiteral("ana@escuela.mx"));
    EXPECT_EQ(test::await(second->linkedIdentities()), QStringList{QStringLiteral("email")});

    events.clear();
    test::await(second->signOut());
    EXPECT_EQ(events, std::vector{AuthEvent::SignedOut});
    EXPECT_FALSE(second->currentSession());
    EXPECT_FALSE(QFile::exists(sessionPath()));

    events.clear();
    auto third = newClient();
    test::await(third->restoreSession());
    // InitialSession is reported even when nothing was stored. Listeners learn from
    // currentSession() whether anybody is signed in.
    EXPECT_EQ(events, std::vector{AuthEvent::InitialSession});
    EXPECT_FALSE(third->currentSession());
}

TEST_F(BackendIntegration, PasswordSignInReportsTheBackendsMessage) {
    auto client = newClient();
    test::await(client->signUp(QStringLiteral("beto@escuela.mx"), kPassword));
    test::await(client->signOut());
    try {
        test::await(
            client->signInWithPassword(QStringLiteral("beto@escuela.mx"), QStringLiteral("otra-clave")));
        // FAIL() records the failure and leaves the test without throwing, so the handler below
        // sees only errors of the client.
        FAIL() << "wrong password accepted";
    } catch (const BackendError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Invalid login credentials"));
        EXPECT_EQ(error.code(), QStringLiteral("invalid_credentials"));
        EXPECT_EQ(error.httpStatus(), 400);
    }
    // The same account still signs in after the refused attempt, which also shows that the refusal
    // was due to the password alone.
    EXPECT_EQ(
        test::await(client->signInWithPassword(QStringLiteral("beto@escuela.mx"), kPassword)).user.email,
        QStringLiteral("beto@escuela.mx"));
}

TEST_F(BackendIntegration, TablesRoundTripPastTheRowCapInTheBackendsKeyOrder) {
    auto client = newClient();
    // The rows below carry this id as user_id; the backend refuses rows that name another user, as
    // the last step shows.
    const QString user = test::await(client->signUp(QStringLiteral("carla@escuela.mx"), kPassword))->user.id;

    // 12 rows (more than twice the cap of 5), keys in an order of our own.
    QJsonArray rows;
    QStringList ids;
    for (int i = 0; i < 12; ++i) {
        ids.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
        // The day is padded to two digits: i = 0 gives 2025-09-01 and i = 11 gives 2025-09-12.
        QJsonObject row{
            {QStringLiteral("id"), ids.last()},
            {QStringLiteral("fecha"), QStringLiteral("2025-09-%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("alumno_id"), QStringLiteral("a%1").arg(i)},
            {QStringLiteral("grupo_id"), QStringLiteral("g1")},
            {QStringLiteral("user_id"), user},
            {QStringLiteral("estado"), QStringLiteral("presente")}};
        rows.append(row);
    }
    test::await(client->upsert(QStringLiteral("asistencias"), QJsonDocument(rows).toJson()));
    // An empty list has to pass without an error; the count of 12 below shows that it changed
    // nothing.
    test::await(client->upsert(QStringLiteral("asistencias"), "[]"));

    // The same id again, with a newer edit clock, replaces its row.
    QJsonObject changed = rows.at(0).toObject();
    // The copy keeps the id of the first row, so the upsert meets a stored row instead of adding a
    // thirteenth.
    changed.insert(QStringLiteral("estado"), QStringLiteral("falta"));
    changed.insert(QStringLiteral("edit_clock"), 1);
    test::await(client->upsert(QStringLiteral("asistencias"), QJsonDocument(QJsonArray{changed}).toJson()));

    // With at most 5 rows per answer, 12 rows need at least three (5 + 5 + 2). The client has to
    // join them into one JSON array, which is parsed as a whole below.
    const QByteArray text = test::await(client->selectAll(QStringLiteral("asistencias")));
    const QJsonArray back = QJsonDocument::fromJson(text).array();
    ASSERT_EQ(back.size(), 12) << text.toStdString();
    QStringList backIds;
    for (const QJsonValue row : back) {
        backIds.append(row[QStringLiteral("id")].toString());
        if (row[QStringLiteral("id")] == changed[QStringLiteral("id")]) {
            EXPECT_EQ(row[QStringLiteral("estado")].toString(), QStringLiteral("falta"));
        }
    }
    // In the order the rows were first uploaded (random ids would give any other order), also for
    // the row uploaded again.
    EXPECT_EQ(backIds, ids);
    // The backend's column order, not the alphabetical one of a re-serialised object.
    EXPECT_TRUE(text.startsWith("[{\"id\":")) << text.left(80).toStdString();
    // QJsonObject sorts its keys, so the upload had alumno_id before grupo_id. Finding them the
    // other way round shows that the text did not pass through such an object on its way back.
    EXPECT_LT(text.indexOf("\"grupo_id\""), text.indexOf("\"alumno_id\""));

    // A row of another user is refused by row-level security, with the code in the error's text.
    QJsonObject foreign = changed;
    // A fresh id makes this a new row, so the refusal comes from the foreign user_id and not from
    // a clash with a stored row.
    foreign.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    foreign.insert(QStringLiteral("user_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    try {
        test::await(
            client->upsert(QStringLiteral("asistencias"), QJsonDocument(QJsonArray{foreign}).toJson()));
        FAIL() << "foreign row accepted";
    } catch (const BackendError& error) {
        EXPECT_NE(std::string(error.what()).find("42501"), std::string::npos) << error.what();
    }
}

TEST_F(BackendIntegration, ProfileRowIsInsertedSelectedAndUpdated) {
    auto client = newClient();
    const QString user = test::await(client->signUp(QStringLiteral("dora@escuela.mx"), kPassword))->user.id;
    const QString table = QStringLiteral("perfiles_maestros");
    const QStringList columns{QStringLiteral("nombres"), QStringLiteral("apellido_paterno"),
                              QStringLiteral("genero")};

    EXPECT_FALSE(test::await(client->selectOne(table, columns, user)));
    test::await(
        client->insert(table, QJsonObject{{QStringLiteral("user_id"), user},
                                          {QStringLiteral("nombres"), QStringLiteral("Dora")},
                                          {QStringLiteral("apellido_paterno"), QStringLiteral("Núñez")}}));
    test::await(
        client->update(table, QJsonObject{{QStringLiteral("genero"), QStringLiteral("femenino")}}, user));
    // The whole object is compared: the update must have left both names alone, and user_id must
    // be missing because it is not among the requested columns.
    const auto row = test::await(client->selectOne(table, columns, user));
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, (QJsonObject{{QStringLiteral("nombres"), QStringLiteral("Dora")},
                                 {QStringLiteral("apellido_paterno"), QStringLiteral("Núñez")},
                                 {QStringLiteral("genero"), QStringLiteral("femenino")}}));
}

TEST_F(BackendIntegration, StorageNeverOverwritesAndDecodesItsErrors) {
    auto client = newClient();
    const QString user = test::await(client->signUp(QStringLiteral("eva@escuela.mx"), kPassword))->user.id;
    const QString bucket = QStringLiteral("app_data");
    const QString path = QStringLiteral("error_reports/") + user + QStringLiteral("/registro.log");
    // Put into the server directly, without the client, so that the download below has something
    // to find.
    server.putObject(QStringLiteral("videoteca"), QStringLiteral("catalogo.json"), "[1,2]");

    test::await(client->upload(bucket, path, "primera", QStringLiteral("text/plain")));
    // The task parameter is auto because uploads and downloads yield different result types. It is
    // taken by value and moved on, since await() accepts only an rvalue.
    const auto expectError = [&](auto task, const char* code, int status) {
        try {
            test::await(std::move(task));
            // ADD_FAILURE() lets the test go on, so one missing error does not hide the results of
            // the later cases.
            ADD_FAILURE() << "no error, expected " << code;
        } catch (const BackendError& error) {
            EXPECT_EQ(error.code(), QString::fromLatin1(code));
            EXPECT_EQ(error.httpStatus(), status);
        }
    };
    expectError(client->upload(bucket, path, "segunda"), "KeyAlreadyExists", 409);
    EXPECT_EQ(test::await(client->download(QStringLiteral("videoteca"), QStringLiteral("catalogo.json"))),
              QByteArray("[1,2]"));
    expectError(client->download(QStringLiteral("videoteca"), QStringLiteral("missing.json")), "NoSuchKey",
                404);
    // The folder is a random id instead of the signed-in user's own, which is what the accepted
    // path above had.
    expectError(
        client->upload(
            bucket,
            QStringLiteral("error_reports/%1/x.log").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)),
            "x"),
        "AccessDenied", 403);
}

TEST_F(BackendShortTokens, RejectedAccessTokenIsRefreshedOnceAndThenPersisted) {
    auto client = newClient();
    const auto signedUp = test::await(client->signUp(QStringLiteral("fer@escuela.mx"), kPassword));
    ASSERT_TRUE(signedUp);
    // The client goes away before its file is replaced, so it cannot write its own session over
    // the prepared one.
    client.reset();

    // A stored session that claims an hour of life for a token the backend already rejects.
    Session stale = *signedUp;
    stale.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    FileSessionStore(sessionPath()).save(sessionToStored(stale));
    // The stored expiry still lies an hour ahead, so the client's own clock gives no reason to
    // refresh. Only the backend's refusal of the token can set it off.
    server.advanceClock(3);

    auto restored = newClient();
    test::await(restored->restoreSession());
    // Drops the events of the restore, so that exactly one TokenRefreshed stands for exactly one
    // refresh.
    events.clear();
    // No rows were uploaded, so an empty array is the full answer. Getting it means that the
    // request was repeated with the new token after the refusal.
    EXPECT_EQ(test::await(restored->selectAll(QStringLiteral("asistencias"))), QByteArray("[]"));
    EXPECT_EQ(events, std::vector{AuthEvent::TokenRefreshed});
    // A new store object reads the file again, so this checks what a restarted program would find
    // and not what the client holds in memory.
    const auto kept = sessionFromStored(*FileSessionStore(sessionPath()).load());
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->refreshToken, stale.refreshToken);
    EXPECT_EQ(kept->refreshToken, restored->currentSession()->refreshToken);
}

// Plays the browser's part in three hops: the opened page redirects to the provider page, whose
// state goes into the callback, which redirects to the link for the app.
TEST_F(BackendIntegration, GoogleReturnLinkSignsIn) {
    auto client = newClient();
    test::await(client->signInWithGoogle(QUrl(QStringLiteral("tavoruapp://login-callback/"))));
    // The development server's stand-in page takes the project key from the link.
    EXPECT_EQ(QUrlQuery(opened).queryItemValue(QStringLiteral("apikey")), server.anonKey());
    const QUrl providerPage = redirectOf(opened);
    // What the stand-in page sends once the e-mail is typed in (the key filled in from the link).
    const QString flow = QUrlQuery(providerPage).queryItemValue(QStringLiteral("state"));
    QUrl callback(server.url() + QStringLiteral("/auth/v1/callback"));
    // arg() also sees %40 as a place marker, but it fills the lowest numbers first: the two values
    // go to %1 and %2, and %40 stays as the encoded @. A third value would replace it.
    callback.setQuery(
        QStringLiteral("state=%1&email=gabi%40escuela.mx&apikey=%2").arg(flow, server.anonKey()));
    const QUrl returnLink = redirectOf(callback);
    ASSERT_EQ(returnLink.scheme(), QStringLiteral("tavoruapp")) << returnLink.toString().toStdString();

    QSignalSpy changes(client.get(), &SupabaseClient::authStateChanged);
    ASSERT_TRUE(client->handleDeepLink(returnLink));
    // handleDeepLink() only takes the link; the exchange of the code runs on in the event loop,
    // which wait() turns until the signal arrives or 5 seconds pass. The spy has to exist before
    // the link is handed over.
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(events, std::vector{AuthEvent::SignedIn});
    EXPECT_EQ(client->currentUser()->email, QStringLiteral("gabi@escuela.mx"));
    EXPECT_EQ(test::await(client->linkedIdentities()), QStringList{QStringLiteral("google")});
    // The code was used: the same link again is refused.
    EXPECT_FALSE(client->handleDeepLink(returnLink));
}

TEST_F(BackendIntegration, RecoveryLinkLeadsToANewPassword) {
    const QString email = QStringLiteral("hugo@escuela.mx");
    auto client = newClient();
    test::await(client->signUp(email, kPassword));
    test::await(client->signOut());
    test::await(client->resetPasswordForEmail(email, QUrl(QStringLiteral("tavoruapp://reset-callback/"))));
    // The server hands out the link directly, in place of the mail that the user would open.
    const QUrl returnLink = redirectOf(QUrl(server.recoveryLink(email)));
    ASSERT_EQ(returnLink.host(), QStringLiteral("reset-callback")) << returnLink.toString().toStdString();

    events.clear();
    QSignalSpy changes(client.get(), &SupabaseClient::authStateChanged);
    ASSERT_TRUE(client->handleDeepLink(returnLink));
    ASSERT_TRUE(changes.wait(5000));
    // The link signs the user in, yet the only event is PasswordRecovery and not SignedIn, so
    // listeners can tell that a new password is due.
    EXPECT_EQ(events, std::vector{AuthEvent::PasswordRecovery});

    test::await(client->updatePassword(QStringLiteral("nueva-clave-1")));
    // Only the last event is compared, because PasswordRecovery is still in the list.
    EXPECT_EQ(events.back(), AuthEvent::UserUpdated);
    test::await(client->signOut());
    EXPECT_THROW(test::await(client->signInWithPassword(email, kPassword)), BackendError);
    EXPECT_EQ(test::await(client->signInWithPassword(email, QStringLiteral("nueva-clave-1"))).user.email,
              email);
}

} // namespace
} // namespace tavoru

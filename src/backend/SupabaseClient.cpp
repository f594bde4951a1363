/*
 * Talks to a Supabase backend for one user: signing in and out, reading and writing rows, moving
 * stored objects. Data methods build a CallSpec in a plain function and await Private::call, which
 * refreshes an expiring token, sends, repeats once after a rejected token and throws BackendError
 * on failure. Sign-in requests bypass it and carry the project key. They all work around the
 * session in Private; adopt replaces it together with its stored copy and refresh timer. Google
 * and recovery flows finish later, when handleDeepLink receives their link and exchangeCode
 * fetches the session. Listeners learn of changes through authStateChanged.
 */
#include "SupabaseClient.h"

#include "BackendUrl.h"
#include "HttpCall.h"
#include "Pkce.h"
#include "ReturnLink.h"
#include "SessionJson.h"
#include "SessionStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcBackend, "tavoru.backend")

namespace tavoru {

namespace {

// GCC 12 cannot compile QStringLiteral inside coroutines ("array used as initializer").
inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Console diagnostics; outside coroutines, where GCC 12 also trips over the function name the
// logging macros record. Messages never carry tokens or passwords.
void warn(const QString& what, const QString& detail) {
    qCWarning(lcBackend).noquote() << what << detail;
}

using namespace std::chrono_literals;

// The service a request goes to. It decides whether request() adds the API version header and
// which answers isUnauthorized takes for a rejected token.
enum class Api { Auth, Rest, Storage };

// Headers some requests add. (A plain struct: GCC 12 miscompiles std::initializer_list temporaries
// inside co_await expressions.)
struct ExtraHeaders {
    // An empty field adds nothing, so a default ExtraHeaders leaves the request as request() built
    // it.
    QByteArray prefer;
    QByteArray contentType;
};

// One request to send as the signed-in user.
struct CallSpec {
    // Everything is held by value, so call() can send the same request again after a refresh.
    Api api = Api::Rest;
    QByteArray verb;
    QUrl url;
    QByteArray body;
    ExtraHeaders extra;
};

// Refresh this long before the access token expires.
constexpr qint64 kRefreshMarginSecs = 60;
// After a refresh that got no answer, try again this much later.
constexpr int kRefreshRetryMs = 30000;
// Rows selectAll asks for at a time. It affects how many requests a listing takes, not which rows
// it finds.
constexpr int kPageSize = 1000;

// Commas and asterisks stay bare because column lists and "*" use them as syntax. Other reserved
// characters are escaped: "a+b c" becomes "a%2Bb%20c".
QByteArray encode(const QString& value) {
    return QUrl::toPercentEncoding(value, ",*");
}

// A query string from pairs, every value percent-encoded (QUrlQuery would leave '+' and '/' alone).
QString queryOf(std::initializer_list<std::pair<const char*, QString>> items) {
    // Keys are appended as they stand, so they must need no escaping. The pairs select "*" and
    // limit "1" give "select=*&limit=1".
    QByteArray query;
    for (const auto& [key, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += key;
        query += '=';
        query += encode(value);
    }
    return QString::fromLatin1(query);
}

// Segments are escaped one by one so that the slashes between them stay separators: "a b/c#d"
// becomes "a%20b/c%23d". Escaping the whole path at once would turn "/" into "%2F".
QString encodePath(const QString& path) {
    QStringList segments = path.split(QLatin1Char('/'));
    for (QString& segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(QLatin1Char('/'));
}

QByteArray jsonBody(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The elements of a JSON array text, between its brackets, as sent (key order kept).
QByteArray arrayInner(const QByteArray& text) {
    // The first and last bracket are the outer ones only if the text is one whole array, which
    // selectPage checks beforehand. "[1, 2]" gives "1, 2" and "[]" gives nothing.
    const qsizetype open = text.indexOf('[');
    const qsizetype close = text.lastIndexOf(']');
    if (open < 0 || close <= open)
        return {};
    return text.mid(open + 1, close - open - 1).trimmed();
}

// The number `column` holds in the last row of a page of rows; none for an empty page. A page whose
// rows lack it cannot be continued from: that is the backend's fault, not the end of the rows.
std::optional<qint64> lastNumberOf(const QByteArray& page, const QString& column) {
    // The last row holds the highest number only because pageSpec sorts ascending by the same
    // column. Text that is not an array would count as an empty page here.
    const QJsonArray rows = QJsonDocument::fromJson(page).array();
    if (rows.isEmpty())
        return std::nullopt;
    const QJsonValue value = rows.last().toObject().value(column);
    if (!value.isDouble())
        throw BackendError(QStringLiteral("The backend sent rows without %1").arg(column),
                           QStringLiteral("bad_response"));
    return value.toInteger();
}

} // namespace

struct SupabaseClient::Private {
    // Set by the constructor; used to emit the client's signals and to notice, after a suspension,
    // that the client is gone.
    SupabaseClient* q = nullptr;
    Options options;
    // Fully encoded, without query, fragment or trailing slash, so endpoint() can append paths
    // that begin with "/".
    QString baseUrl;
    QNetworkAccessManager* network = nullptr;
    QTimer* refreshTimer = nullptr;
    // May be replaced or emptied while a coroutine is suspended, so a check made before a co_await
    // has to be repeated after it.
    std::optional<Session> session;
    // True while refresh() awaits its answer; other callers of refresh() wait for it to fall.
    bool refreshing = false;
    // Code verifiers of Google sign-ins that await their return link, by our `state`.
    QHash<QString, QString> pendingSignIns;
    // The verifier of the last recovery mail; its link carries only the code.
    std::optional<QString> pendingRecovery;

    // `query` must already be percent-encoded, as queryOf returns it. StrictMode takes it as given
    // instead of trying to repair it.
    QUrl endpoint(const QString& path, const QString& query = {}) const {
        QUrl url(baseUrl + path);
        if (!query.isEmpty())
            url.setQuery(query, QUrl::StrictMode);
        return url;
    }

    // The bearer token is read from the session when the request is built, so a request made
    // before a refresh keeps the old token. With `asUser` false, or with no session, the project
    // key takes its place.
    QNetworkRequest request(Api api, const QUrl& url, bool asUser = true) const {
        QNetworkRequest r(url);
        r.setRawHeader("apikey", options.anonKey.toUtf8());
        const QString bearer = (asUser && session) ? session->accessToken : options.anonKey;
        r.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        if (api == Api::Auth)
            r.setRawHeader("X-Supabase-Api-Version", "2024-01-01");
        r.setRawHeader("Accept", "application/json");
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return r;
    }

    // HTTP error statuses are not judged here: callers pass the reply to requireOk, and call()
    // first looks for a rejected token.
    QCoro::Task<HttpReply> send(QNetworkRequest request, QByteArray verb, QByteArray body = {}) {
        return sendHttp(*network, std::move(request), std::move(verb), std::move(body), options.timeoutMs);
    }

    // Makes the store match `session`, so it has to run after the change. No session clears the
    // stored copy; otherwise a signed-out user would be restored at the next start. Without a
    // store the session lasts only as long as the client.
    void persist() {
        if (!options.sessionStore)
            return;
        if (session)
            options.sessionStore->save(sessionToStored(*session));
        else
            options.sessionStore->clear();
    }

    void scheduleRefresh() {
        refreshTimer->stop();
        if (!session)
            return;
        // With 3600 s left the timer fires after 3540 s, with 90 s left after 45 s. At the limit
        // of 120 s both formulas give 60 s.
        const qint64 leftMs = QDateTime::currentDateTimeUtc().msecsTo(session->expiresAt);
        // Short-lived tokens are refreshed at half their life, so refreshes never run back to back.
        const qint64 inMs =
            leftMs > 2 * kRefreshMarginSecs * 1000 ? leftMs - kRefreshMarginSecs * 1000 : leftMs / 2;
        // An expiry in the past gives a negative delay, raised to 0 so that the refresh starts at
        // once. The upper bound, about 24 days, fits the timer's int; a token that lives longer is
        // just refreshed early.
        refreshTimer->start(int(std::clamp<qint64>(inMs, 0, std::numeric_limits<int>::max())));
    }

    // Every new session is stored at once: its refresh token replaces the old one, which is now spent.
    void adopt(Session newSession, std::optional<AuthEvent> event) {
        // Store and timer are updated before the signal, so its handlers find the new state in
        // place. Callers pass no event when only the user's details changed.
        session = std::move(newSession);
        persist();
        scheduleRefresh();
        if (event)
            Q_EMIT q->authStateChanged(*event);
    }

    void dropSession(bool announce) {
        // Remembered before the reset, so that dropping an absent session does not announce a
        // sign-out. The reset comes before persist(), which would otherwise save the session
        // again.
        const bool had = session.has_value();
        session.reset();
        refreshTimer->stop();
        persist();
        if (announce && had)
            Q_EMIT q->authStateChanged(AuthEvent::SignedOut);
    }

    // For answers that must hold a session. signUp calls sessionFromJson itself, because there an
    // answer without one is legitimate.
    Session sessionFrom(const HttpReply& reply) const {
        const std::optional<Session> parsed = sessionFromJson(parseJsonBody(reply).object());
        if (!parsed)
            throw BackendError(text("The backend answered without a session"), text("bad_response"),
                               reply.status);
        return *parsed;
    }

    // Serves the "refresh_token" and "pkce" grants. Both are sent with the project key, as the
    // user's own token may be expired or absent at this point.
    QCoro::Task<Session> tokenRequest(QString grantType, QJsonObject body) {
        const QNetworkRequest r =
            request(Api::Auth, endpoint(text("/auth/v1/token"), queryOf({{"grant_type", grantType}})), false);
        const HttpReply reply = co_await send(r, "POST", jsonBody(body));
        requireOk(reply);
        co_return sessionFrom(reply);
    }

    // Refreshes the session whose access token is `staleToken`. Refreshes never overlap (each spends
    // the refresh token); a caller that waited finds the token already replaced and returns.
    QCoro::Task<void> refresh(QString staleToken) {
        // The flag is read again after every 20 ms wait, because another waiter may have started a
        // refresh of its own in between.
        while (refreshing)
            co_await QCoro::sleepFor(20ms);
        // Comes after the wait, during which the session may have ended.
        if (!session)
            throw BackendError(text("Not signed in"), text("no_session"), 401);
        if (session->accessToken != staleToken)
            co_return;
        refreshing = true;
        // Marks the session this refresh began with. Comparing it afterwards shows whether a
        // sign-out or another sign-in happened meanwhile.
        const QString spent = session->refreshToken;
        std::optional<Session> fresh;
        std::optional<BackendError> failure;
        try {
            QJsonObject body;
            body.insert(text("refresh_token"), spent);
            fresh = co_await tokenRequest(text("refresh_token"), body);
        } catch (const BackendError& error) {
            failure = error;
        }
        // Lowered after success and BackendError alike, and before adopt or dropSession emits a
        // signal, so a handler that starts a request does not wait for this refresh.
        refreshing = false;
        const bool sameSession = session && session->refreshToken == spent;
        if (failure) {
            // A 4xx answer ends the session. With no answer (status 0) or a 5xx it is kept, and a
            // later attempt can use the same refresh token. If the session has changed meanwhile,
            // the failure does not concern the new one.
            if (sameSession && failure->httpStatus() >= 400 && failure->httpStatus() < 500) {
                // The backend no longer knows this session: it is over.
                warn(text("Session refresh refused:"), failure->message());
                dropSession(true);
            }
            throw *failure;
        }
        // A sign-out while the refresh ran wins over its result.
        if (!sameSession)
            throw BackendError(text("Signed out while the session was refreshed"), text("no_session"), 401);
        adopt(std::move(*fresh), AuthEvent::TokenRefreshed);
    }

    // Tells a rejected token from other failures, since 401 is not the only status used for it. A
    // case missed here reaches the user as an error; one matched wrongly costs a needless refresh
    // and a second request.
    static bool isUnauthorized(Api api, const HttpReply& reply) {
        if (reply.status == 401)
            return true;
        // Status 400 alone proves nothing, so the decoded body decides: a 401 inside it, the code
        // "InvalidJWT", or a message holding both "jwt" and "exp" in any letter case, such as "jwt
        // expired".
        if (api == Api::Storage && reply.status == 400) {
            const BackendError error = decodeError(reply.status, reply.body);
            return error.httpStatus() == 401 || error.code() == QLatin1String("InvalidJWT") ||
                   (error.message().contains(QLatin1String("exp"), Qt::CaseInsensitive) &&
                    error.message().contains(QLatin1String("jwt"), Qt::CaseInsensitive));
        }
        // Other 403 answers from Auth are passed on as failures, without a refresh.
        if (api == Api::Auth && reply.status == 403)
            return decodeError(reply.status, reply.body).code() == QLatin1String("bad_jwt");
        return false;
    }

    QNetworkRequest requestWith(Api api, const QUrl& url, const ExtraHeaders& extra) const {
        QNetworkRequest r = request(api, url);
        if (!extra.prefer.isEmpty())
            r.setRawHeader("Prefer", extra.prefer);
        // Replaces the JSON content type that request() has set.
        if (!extra.contentType.isEmpty())
            r.setHeader(QNetworkRequest::ContentTypeHeader, extra.contentType);
        return r;
    }

    // (No lambdas inside coroutines: GCC 12 lets their by-reference captures outlive a suspension.)
    // A request as the signed-in user (or anonymously): refreshed first when the token has run out,
    // and once more with a new token when the backend rejects the one sent.
    QCoro::Task<HttpReply> call(CallSpec spec) {
        // A token with five seconds or less left counts as run out, so that it does not expire on
        // the way. If this refresh fails, its exception ends the call before anything is sent.
        if (session && session->expiresAt <= QDateTime::currentDateTimeUtc().addSecs(5)) {
            const QString expiring = session->accessToken;
            co_await refresh(expiring);
        }
        // Noted before the request is sent, as another call may replace the token meanwhile. In
        // that case refresh() sees the difference and returns without spending the new refresh
        // token.
        const QString usedToken = session ? session->accessToken : QString();
        const QNetworkRequest first = requestWith(spec.api, spec.url, spec.extra);
        HttpReply reply = co_await send(first, spec.verb, spec.body);
        if (!usedToken.isEmpty() && isUnauthorized(spec.api, reply)) {
            co_await refresh(usedToken);
            // Built anew because `first` still carries the rejected token. There is no third
            // attempt: a second rejection is thrown by requireOk.
            const QNetworkRequest again = requestWith(spec.api, spec.url, spec.extra);
            reply = co_await send(again, spec.verb, spec.body);
        }
        requireOk(reply);
        co_return reply;
    }

    CallSpec pageSpec(const QString& table, const char* orderColumn, qint64 after, int limit) const;
    CallSpec selectOneSpec(const QString& table, const QStringList& columns, const QString& userId) const;
    CallSpec insertSpec(const QString& table, const QJsonObject& row) const;
    CallSpec updateSpec(const QString& table, const QJsonObject& values, const QString& userId) const;
    std::optional<CallSpec> upsertSpec(const QString& table, const QByteArray& rows) const;
    CallSpec objectSpec(const QByteArray& verb, const QString& bucket, const QString& path,
                        const QByteArray& content, const QString& contentType) const;
    // Both verbs used with it, "GET" to read and "PUT" to change, are answered with a user object
    // that userFromJson can read.
    CallSpec userSpec(const QByteArray& verb, const QByteArray& body) const {
        return {Api::Auth, verb, endpoint(text("/auth/v1/user")), body, {}};
    }

    // Started by the refresh timer, where no caller could catch a BackendError, so it is logged
    // here. Only a failure without an answer re-arms the timer; after a 4xx refusal refresh() has
    // already dropped the session.
    QCoro::Task<void> refreshInBackground() {
        if (!session)
            co_return;
        // Private is deleted together with the client, so after a failed await this pointer is
        // checked before any member is touched.
        QPointer<SupabaseClient> alive(q);
        try {
            co_await refresh(session->accessToken);
        } catch (const BackendError& error) {
            if (!alive)
                co_return;
            warn(text("Session refresh failed:"), QString::fromStdString(error.what()));
            if (session && error.httpStatus() == 0)
                refreshTimer->start(kRefreshRetryMs);
        }
    }

    // Trades a return link's code for a session; `verifier` must be the one whose challenge opened
    // the flow. handleDeepLink does not await the result, so it is reported by signals: `event` on
    // success, returnLinkFailed otherwise.
    QCoro::Task<void> exchangeCode(QString code, QString verifier, AuthEvent event) {
        QPointer<SupabaseClient> alive(q);
        try {
            QJsonObject body;
            body.insert(text("auth_code"), code);
            body.insert(text("code_verifier"), verifier);
            Session fresh = co_await tokenRequest(text("pkce"), body);
            if (alive)
                adopt(std::move(fresh), event);
        } catch (const BackendError& error) {
            if (!alive)
                co_return;
            warn(text("Return link could not be completed:"), QString::fromStdString(error.what()));
            Q_EMIT q->returnLinkFailed(error.message(), error.code());
        }
    }

    QUrl restUrl(const QString& table, const QString& query = {}) const {
        return endpoint(text("/rest/v1/") + encodePath(table), query);
    }
    // Slashes in `path` survive as folders: bucket "a b" and path "x/y z.png" end in
    // "/a%20b/x/y%20z.png".
    QUrl objectUrl(const QString& bucket, const QString& path) const {
        return endpoint(text("/storage/v1/object/") + encodePath(bucket) + QLatin1Char('/') +
                        encodePath(path));
    }

    // Without a session call() would send the request with the project key, so methods that make
    // sense only for a user check first. Status 0 says that no request was made.
    void requireSession() const {
        if (!session)
            throw BackendError(text("Not signed in"), text("no_session"), 0);
    }
};

SupabaseClient::SupabaseClient(Options options, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>()) {
    // Both checks throw from the constructor, so no client exists for a refused address or a blank
    // key.
    if (!isAllowedBackendUrl(options.url))
        throw BackendError(text("The backend address must use https (plain http only on a loopback address)"),
                           text("insecure_url"));
    if (options.anonKey.trimmed().isEmpty())
        throw BackendError(text("The backend key is empty"), text("missing_key"));
    d->q = this;
    d->options = std::move(options);
    d->baseUrl =
        d->options.url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    // A base path "/api/" becomes "/api", so that adding "/auth/v1/user" does not double the
    // slash.
    while (d->baseUrl.endsWith(QLatin1Char('/')))
        d->baseUrl.chop(1);
    d->network = new QNetworkAccessManager(this);
    d->refreshTimer = new QTimer(this);
    // Fires once per session state: adopt sets the next delay from the new expiry after each
    // successful refresh.
    d->refreshTimer->setSingleShot(true);
    connect(d->refreshTimer, &QTimer::timeout, this, [this] { d->refreshInBackground(); });
}

// Defaulted here because the unique_ptr can delete Private only where that type is complete.
SupabaseClient::~SupabaseClient() = default;

// InitialSession is emitted at the end with or without a session, so listeners can wait for it. A
// refresh on the way may emit TokenRefreshed or SignedOut first. If the client is deleted during
// that refresh, nothing more is emitted.
QCoro::Task<void> SupabaseClient::restoreSession() {
    std::optional<QByteArray> stored =
        d->options.sessionStore ? d->options.sessionStore->load() : std::nullopt;
    std::optional<Session> restored = stored ? sessionFromStored(*stored) : std::nullopt;
    // Cleared so that the same unreadable data does not turn up again at the next start.
    if (stored && !restored) {
        warn(text("Stored session is unreadable; discarding it"), {});
        d->options.sessionStore->clear();
    }
    if (restored) {
        // Set directly, not through adopt(): it has just come from the store, so there is nothing
        // to save.
        d->session = std::move(restored);
        // Uses the timer's margin: a token with 60 s or less left is refreshed before
        // InitialSession is emitted, one with more only gets its timer.
        const bool expiring =
            d->session->expiresAt <= QDateTime::currentDateTimeUtc().addSecs(kRefreshMarginSecs);
        if (expiring) {
            QPointer<SupabaseClient> alive(this);
            try {
                co_await d->refresh(d->session->accessToken);
            } catch (const BackendError& error) {
                if (!alive)
                    co_return;
                // Offline: keep the session (its user can work locally) and try again later.
                warn(text("Refresh of the stored session failed:"), QString::fromStdString(error.what()));
                if (d->session && error.httpStatus() == 0)
                    d->refreshTimer->start(kRefreshRetryMs);
            }
            if (!alive)
                co_return;
        } else {
            d->scheduleRefresh();
        }
    }
    Q_EMIT authStateChanged(AuthEvent::InitialSession);
}

// Returns a copy, whose access token goes stale at the next refresh; ask again instead of keeping
// it.
std::optional<Session> SupabaseClient::currentSession() const {
    return d->session;
}

std::optional<AuthUser> SupabaseClient::currentUser() const {
    if (!d->session)
        return std::nullopt;
    return d->session->user;
}

// Goes through send(), not call(), so a refused password is not taken for an expired token and
// tried again. requireOk throws before adopt, which leaves any current session as it was after a
// failed attempt.
QCoro::Task<Session> SupabaseClient::signInWithPassword(QString email, QString password) {
    const QNetworkRequest r = d->request(
        Api::Auth, d->endpoint(text("/auth/v1/token"), queryOf({{"grant_type", text("password")}})), false);
    const QByteArray body = jsonBody({{text("email"), email}, {text("password"), password}});
    const HttpReply reply = co_await d->send(r, "POST", body);
    requireOk(reply);
    Session session = d->sessionFrom(reply);
    d->adopt(session, AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<std::optional<Session>> SupabaseClient::signUp(QString email, QString password) {
    const QNetworkRequest r = d->request(Api::Auth, d->endpoint(text("/auth/v1/signup")), false);
    const QByteArray body =
        jsonBody({{text("email"), email}, {text("password"), password}, {text("data"), QJsonObject()}});
    const HttpReply reply = co_await d->send(r, "POST", body);
    requireOk(reply);
    // With e-mail confirmation on, the answer is the bare user and no one is signed in yet.
    std::optional<Session> session = sessionFromJson(parseJsonBody(reply).object());
    // Without a session nothing is stored or announced; the empty result tells the caller that
    // confirmation is still due.
    if (session)
        d->adopt(*session, AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<void> SupabaseClient::resetPasswordForEmail(QString email, QUrl redirectTo) {
    // The backend receives only the challenge derived from this verifier. The verifier stays in
    // memory, so a mail link opened after a restart cannot be completed.
    const QString verifier = pkce::newVerifier();
    const QNetworkRequest r =
        d->request(Api::Auth,
                   d->endpoint(text("/auth/v1/recover"),
                               queryOf({{"redirect_to", redirectTo.toString(QUrl::FullyEncoded)}})),
                   false);
    const QByteArray body = jsonBody({{text("email"), email},
                                      {text("code_challenge"), pkce::challenge(verifier)},
                                      {text("code_challenge_method"), text("s256")}});
    const HttpReply reply = co_await d->send(r, "POST", body);
    // Throws before the verifier is kept, so a failed request leaves the link of an earlier mail
    // usable.
    requireOk(reply);
    // Only the newest mail's link can be completed, as its code belongs to this verifier.
    d->pendingRecovery = verifier;
}

// Finishes once the browser has been opened, not when the user is signed in. The outcome arrives
// through handleDeepLink and the signals it leads to.
QCoro::Task<void> SupabaseClient::signInWithGoogle(QUrl redirectTo) {
    const QString verifier = pkce::newVerifier();
    const QString state = pkce::newState();
    // The backend keeps the query of redirect_to, so the link comes back with our state.
    QUrlQuery redirectQuery(redirectTo);
    redirectQuery.addQueryItem(text("state"), state);
    redirectTo.setQuery(redirectQuery);
    const QUrl authorize = d->endpoint(text("/auth/v1/authorize"),
                                       queryOf({{"provider", text("google")},
                                                {"redirect_to", redirectTo.toString(QUrl::FullyEncoded)},
                                                {"code_challenge", pkce::challenge(verifier)},
                                                {"code_challenge_method", text("s256")},
                                                // The project's public key: the development server's
                                                // Google stand-in asks for it before signing anyone in.
                                                {"apikey", d->options.anonKey}}));
    // Kept before the browser opens, so the link cannot come back ahead of its verifier. As
    // entries are keyed by state, several attempts can be pending side by side.
    d->pendingSignIns.insert(state, verifier);
    // A missing `openUrl` counts as a failed one. The entry is removed because no link will come
    // back for it.
    if (!d->options.openUrl || !d->options.openUrl(authorize)) {
        d->pendingSignIns.remove(state);
        throw BackendError(text("The system browser could not be opened"), text("browser_unavailable"));
    }
    co_return;
}

QCoro::Task<void> SupabaseClient::updatePassword(QString newPassword) {
    d->requireSession();
    const CallSpec spec = d->userSpec("PUT", jsonBody(QJsonObject{{text("password"), newPassword}}));
    const HttpReply reply = co_await d->call(spec);
    const AuthUser user = userFromJson(parseJsonBody(reply).object());
    // The session may have ended while the request ran. An answer without a user id is not
    // adopted, because a session stored without one could not be restored.
    if (d->session && !user.id.isEmpty()) {
        Session updated = *d->session;
        updated.user = user;
        d->adopt(std::move(updated), std::nullopt);
    }
    Q_EMIT authStateChanged(AuthEvent::UserUpdated);
}

QCoro::Task<void> SupabaseClient::signOut() {
    if (d->session) {
        // Sent directly, since call() might refresh an expired token only to throw it away. The
        // "local" scope ends this session and leaves the user's other devices signed in.
        const QNetworkRequest r =
            d->request(Api::Auth, d->endpoint(text("/auth/v1/logout"), queryOf({{"scope", text("local")}})));
        QPointer<SupabaseClient> alive(this);
        try {
            const HttpReply reply = co_await d->send(r, "POST");
            requireOk(reply);
        } catch (const BackendError& error) {
            // This computer signs out anyway; the tokens simply expire on the server.
            warn(text("Sign-out on the backend failed:"), QString::fromStdString(error.what()));
        }
        if (!alive)
            co_return;
    }
    // Also reached when no one was signed in, so the store is cleared and SignedOut is emitted
    // then too, unlike in dropSession. The reset has to precede persist().
    d->session.reset();
    d->refreshTimer->stop();
    d->persist();
    Q_EMIT authStateChanged(AuthEvent::SignedOut);
}

QCoro::Task<QStringList> SupabaseClient::linkedIdentities() {
    d->requireSession();
    const CallSpec spec = d->userSpec("GET", {});
    const HttpReply reply = co_await d->call(spec);
    const AuthUser user = userFromJson(parseJsonBody(reply).object());
    // The id is compared because another user may have signed in during the request. Unchanged
    // providers skip a needless write to the store.
    if (d->session && d->session->user.id == user.id && d->session->user.providers != user.providers) {
        Session updated = *d->session;
        updated.user = user;
        d->adopt(std::move(updated), std::nullopt);
    }
    co_return user.providers;
}

// False means the link matches no flow begun here: it cannot be parsed, its state is unknown or no
// recovery is pending. True means it was accepted, not that it succeeded.
bool SupabaseClient::handleDeepLink(const QUrl& link) {
    const std::optional<ReturnLink> parsed = parseReturnLink(link);
    if (!parsed)
        return false;
    QString verifier;
    AuthEvent event = AuthEvent::SignedIn;
    if (parsed->kind == ReturnLink::Kind::Login) {
        if (parsed->state.isEmpty() || !d->pendingSignIns.contains(parsed->state))
            return false;
        // Taken out, not just read, so each verifier serves one link; opening the same link again
        // returns false.
        verifier = d->pendingSignIns.take(parsed->state);
    } else {
        if (!d->pendingRecovery)
            return false;
        verifier = *std::exchange(d->pendingRecovery, std::nullopt);
        event = AuthEvent::PasswordRecovery;
    }
    // Looked at after the verifier is taken, so a failed flow leaves nothing pending, and an error
    // link that matches no flow is never reported.
    if (!parsed->error.isEmpty()) {
        const QString message = parsed->errorDescription.isEmpty() ? parsed->error : parsed->errorDescription;
        warn(text("Return link reports a failure:"), parsed->error + QLatin1String(": ") + message);
        Q_EMIT returnLinkFailed(message, parsed->error);
        return true;
    }
    d->exchangeCode(parsed->code, verifier, event);
    return true;
}

// Requests are put together outside the coroutines: GCC 12 destroys some temporaries (initializer
// lists, conditional expressions) twice inside coroutine bodies.
CallSpec SupabaseClient::Private::pageSpec(const QString& table, const char* orderColumn, qint64 after,
                                           int limit) const {
    // Keyset pages: each costs the server what it holds, however far into the table it is.
    const QString column = QString::fromLatin1(orderColumn);
    // For "seq", 1000 and a limit of 500 the query is
    // "select=*&seq=gt.1000&order=seq.asc&limit=500". The comparison is strict, so the row at
    // `after` is not sent twice.
    return {Api::Rest,
            "GET",
            restUrl(table, queryOf({{"select", text("*")},
                                    {orderColumn, text("gt.") + QString::number(after)},
                                    {"order", column + text(".asc")},
                                    {"limit", QString::number(limit)}})),
            {},
            {}};
}

CallSpec SupabaseClient::Private::selectOneSpec(const QString& table, const QStringList& columns,
                                                const QString& userId) const {
    // An empty list asks for all columns. The joining commas reach the server bare, because
    // encode() leaves them alone.
    const QString select = columns.isEmpty() ? text("*") : columns.join(QLatin1Char(','));
    return {Api::Rest,
            "GET",
            restUrl(table,
                    queryOf({{"select", select}, {"user_id", text("eq.") + userId}, {"limit", text("1")}})),
            {},
            {}};
}

CallSpec SupabaseClient::Private::insertSpec(const QString& table, const QJsonObject& row) const {
    // "return=minimal" asks the server not to send the new row back; insert() ignores the body
    // anyway.
    return {Api::Rest, "POST", restUrl(table), jsonBody(row), ExtraHeaders{"return=minimal", {}}};
}

CallSpec SupabaseClient::Private::updateSpec(const QString& table, const QJsonObject& values,
                                             const QString& userId) const {
    // The filter confines the change to this user's rows; without it the PATCH would address the
    // whole table.
    return {Api::Rest, "PATCH", restUrl(table, queryOf({{"user_id", text("eq.") + userId}})),
            jsonBody(values), ExtraHeaders{"return=minimal", {}}};
}

std::optional<CallSpec> SupabaseClient::Private::upsertSpec(const QString& table,
                                                            const QByteArray& rows) const {
    // Parsed to validate the text and collect its columns; the request body is `rows` itself, byte
    // for byte.
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(rows, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        throw BackendError(text("Rows to upsert are not a JSON array"), text("bad_request"));
    const QJsonArray array = document.array();
    // Nothing to write, so upsert() sends no request.
    if (array.isEmpty())
        return std::nullopt;
    // Rows with different key sets are refused unless the union of the columns is named.
    QStringList columns;
    // For [{"id":1,"a":2},{"id":2,"b":3}] the columns become "a,id,b": keys come sorted within a
    // row, and each is added once.
    for (const QJsonValue row : array)
        for (const QString& key : row.toObject().keys())
            if (!columns.contains(key))
                columns.append(key);
    const QUrl url =
        restUrl(table, queryOf({{"on_conflict", text("id")}, {"columns", columns.join(QLatin1Char(','))}}));
    // Both preferences in one header: a second setRawHeader would replace the first.
    return CallSpec{Api::Rest, "POST", url, rows,
                    ExtraHeaders{"resolution=merge-duplicates,return=minimal", {}}};
}

CallSpec SupabaseClient::Private::objectSpec(const QByteArray& verb, const QString& bucket,
                                             const QString& path, const QByteArray& content,
                                             const QString& contentType) const {
    // An empty `contentType`, as for downloads, keeps the default set by request().
    return {Api::Storage, verb, objectUrl(bucket, path), content, ExtraHeaders{{}, contentType.toUtf8()}};
}

QCoro::Task<QByteArray> SupabaseClient::selectAll(QString table) {
    QByteArray rows;
    // The first page asks for numbers above 0, so a row needs a positive "seq" to be listed.
    qint64 after = 0;
    // The backend may cap a page below the limit asked for, so only an empty page ends the listing.
    for (;;) {
        const QByteArray page = co_await selectPage(table, "seq", after, kPageSize);
        const std::optional<qint64> last = lastNumberOf(page, QStringLiteral("seq"));
        // Stops before the empty page is joined, so no stray comma follows the last row.
        if (!last)
            break;
        // Pages are joined as text: "[a,b]" and "[c]" add up to "a,b,c", and the outer brackets
        // are put on at the end. A table without rows gives "[]".
        if (!rows.isEmpty())
            rows += ',';
        rows += arrayInner(page);
        after = *last;
    }
    rows.prepend('[');
    rows.append(']');
    co_return rows;
}

// Fetches a single page of rows numbered strictly above `changeSeq`. To go on, the caller passes
// the highest "change_seq" it received.
QCoro::Task<QByteArray> SupabaseClient::selectChangedSince(QString table, qint64 changeSeq, int limit) {
    co_return co_await selectPage(table, "change_seq", changeSeq, limit);
}

// Returns the body untouched once it has proved to be an array, as lastNumberOf and arrayInner
// rely on. `orderColumn` is not copied; the callers here pass string literals.
QCoro::Task<QByteArray> SupabaseClient::selectPage(QString table, const char* orderColumn, qint64 after,
                                                   int limit) {
    const CallSpec spec = d->pageSpec(table, orderColumn, after, limit);
    const HttpReply reply = co_await d->call(spec);
    if (!parseJsonBody(reply).isArray())
        throw BackendError(text("The backend sent rows that are not a list"), text("bad_response"),
                           reply.status);
    co_return reply.body;
}

QCoro::Task<QHash<QString, qint64>> SupabaseClient::changeHeads() {
    // A database function is called by POST, with "{}" as its empty argument list. The slash in
    // the name survives because encodePath splits there.
    const CallSpec spec{Api::Rest, "POST", d->restUrl(text("rpc/tavoru_change_heads")), QByteArray("{}"), {}};
    const HttpReply reply = co_await d->call(spec);
    const QJsonDocument answer = parseJsonBody(reply);
    if (!answer.isObject())
        throw BackendError(text("The backend sent change heads that are not an object"), text("bad_response"),
                           reply.status);
    QHash<QString, qint64> heads;
    const QJsonObject object = answer.object();
    // A value that is not a whole number is stored as 0, not reported as an error.
    for (auto it = object.begin(); it != object.end(); ++it)
        heads.insert(it.key(), it.value().toInteger());
    co_return heads;
}

QCoro::Task<std::optional<QJsonObject>> SupabaseClient::selectOne(QString table, QStringList columns,
                                                                  QString userId) {
    const CallSpec spec = d->selectOneSpec(table, columns, userId);
    const HttpReply reply = co_await d->call(spec);
    const QJsonArray rows = parseJsonBody(reply).array();
    std::optional<QJsonObject> row;
    // No matching row is a normal result, returned as nothing; failed requests have already thrown
    // in call().
    if (!rows.isEmpty())
        row = rows.first().toObject();
    co_return row;
}

QCoro::Task<void> SupabaseClient::insert(QString table, QJsonObject row) {
    const CallSpec spec = d->insertSpec(table, row);
    co_await d->call(spec);
}

QCoro::Task<void> SupabaseClient::update(QString table, QJsonObject values, QString userId) {
    const CallSpec spec = d->updateSpec(table, values, userId);
    co_await d->call(spec);
}

QCoro::Task<void> SupabaseClient::upsert(QString table, QByteArray rows) {
    const std::optional<CallSpec> spec = d->upsertSpec(table, rows);
    if (spec)
        co_await d->call(*spec);
}

QCoro::Task<void> SupabaseClient::upload(QString bucket, QString path, QByteArray content,
                                         QString contentType) {
    // `contentType` replaces the JSON default, which would otherwise label the uploaded bytes.
    const CallSpec spec = d->objectSpec("POST", bucket, path, content, contentType);
    co_await d->call(spec);
}

QCoro::Task<QByteArray> SupabaseClient::download(QString bucket, QString path) {
    const CallSpec spec = d->objectSpec("GET", bucket, path, {}, {});
    const HttpReply reply = co_await d->call(spec);
    // The raw bytes of the object, never parsed as JSON; error answers have been thrown by call()
    // before this point.
    co_return reply.body;
}

} // namespace tavoru

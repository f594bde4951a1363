#pragma once

#include "AuthTypes.h"
#include "BackendError.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tavoru {

class SessionStore;

// The one client of the Supabase backend: authentication, tables and file storage over HTTPS.
// Every operation is a coroutine that fails with BackendError; every request has a timeout.
class SupabaseClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        QUrl url;        // https, or http on a loopback address
        QString anonKey; // the project's public key
        std::shared_ptr<SessionStore> sessionStore;
        int timeoutMs = 30000;
        // Opens a page in the system browser (Google sign-in); tests replace it.
        std::function<bool(const QUrl&)> openUrl;
    };

    // Throws BackendError when the URL is not https and not a loopback address, or the key is empty.
    explicit SupabaseClient(Options options, QObject* parent = nullptr);
    ~SupabaseClient() override;

    // Reads the stored session (refreshing it when it is about to expire) and emits InitialSession.
    QCoro::Task<void> restoreSession();
    std::optional<Session> currentSession() const;
    std::optional<AuthUser> currentUser() const;

    QCoro::Task<Session> signInWithPassword(QString email, QString password);
    // The session when the backend signs the new user in at once.
    QCoro::Task<std::optional<Session>> signUp(QString email, QString password);
    QCoro::Task<void> resetPasswordForEmail(QString email, QUrl redirectTo);
    // Opens the provider's page in the system browser; the session arrives through handleDeepLink.
    QCoro::Task<void> signInWithGoogle(QUrl redirectTo);
    QCoro::Task<void> updatePassword(QString newPassword);
    QCoro::Task<void> signOut();
    QCoro::Task<QStringList> linkedIdentities();
    // A return link (tavoruapp://login-callback/ or tavoruapp://reset-callback/). Returns false for
    // links of another scheme or host, or with an unknown state; otherwise completes the session in
    // the background and emits SignedIn or PasswordRecovery.
    bool handleDeepLink(const QUrl& link);

    // Every row the signed-in user may read, as one JSON array text (paged through, so no row cap
    // of the backend cuts it), in upload order (the table's `seq`). Keys keep the order the backend sent.
    QCoro::Task<QByteArray> selectAll(QString table);
    // At most `limit` rows the signed-in user may read that changed after the change number
    // `changeSeq`, in change order (the table's `change_seq`), as the backend's JSON array text.
    QCoro::Task<QByteArray> selectChangedSince(QString table, qint64 changeSeq, int limit);
    // The greatest change number of each table among the rows the signed-in user may read, by table
    // (0 for a table without rows): one small request tells whether anything changed.
    QCoro::Task<QHash<QString, qint64>> changeHeads();
    // The row whose user_id equals `userId`, with the given columns, or none.
    QCoro::Task<std::optional<QJsonObject>> selectOne(QString table, QStringList columns, QString userId);
    QCoro::Task<void> insert(QString table, QJsonObject row);
    QCoro::Task<void> update(QString table, QJsonObject values, QString userId);
    // `rows` is a JSON array text; each row replaces the row with the same id or is inserted.
    QCoro::Task<void> upsert(QString table, QByteArray rows);

    // Fails (code "KeyAlreadyExists") when the object exists: never overwrites.
    QCoro::Task<void> upload(QString bucket, QString path, QByteArray content,
                             QString contentType = QStringLiteral("application/octet-stream"));
    QCoro::Task<QByteArray> download(QString bucket, QString path);

Q_SIGNALS:
    void authStateChanged(tavoru::AuthEvent event);
    // A return link that was accepted but gave no session: the backend reported an error in it, or
    // the exchange of its code failed. `message` is the backend's text, `code` its error code.
    void returnLinkFailed(QString message, QString code);

private:
    QCoro::Task<QByteArray> selectPage(QString table, const char* orderColumn, qint64 after, int limit);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tavoru

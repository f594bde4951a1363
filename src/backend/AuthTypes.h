#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tavoru {

struct AuthUser {
    QString id;
    QString email;
    QStringList providers; // of the linked identities, such as "email" and "google"
};

struct Session {
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt; // UTC
    AuthUser user;
};

enum class AuthEvent { InitialSession, SignedIn, SignedOut, TokenRefreshed, UserUpdated, PasswordRecovery };

} // namespace tavoru

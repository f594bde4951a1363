/*
 * Turns Auth's JSON into users and sessions, and sessions into the bytes kept between runs. The
 * stored form uses the field names of an answer, so sessionFromStored checks only the expiry and
 * hands the object to sessionFromJson, which demands both tokens and a user id. An unusable
 * session comes back as nothing, not as an exception.
 */
#include "SessionJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavoru {

AuthUser userFromJson(const QJsonObject& user) {
    AuthUser result;
    result.id = user.value(QLatin1String("id")).toString();
    result.email = user.value(QLatin1String("email")).toString();
    // Keeps the first occurrence and its place: identities "google", "email" followed by metadata
    // "email", "google" give "google", "email".
    const auto addProvider = [&](const QString& provider) {
        if (!provider.isEmpty() && !result.providers.contains(provider))
            result.providers.append(provider);
    };
    for (const QJsonValue identity : user.value(QLatin1String("identities")).toArray())
        addProvider(identity.toObject().value(QLatin1String("provider")).toString());
    // Our own stored form, and Auth's app_metadata when identities are left out.
    for (const QJsonValue provider : user.value(QLatin1String("providers")).toArray())
        addProvider(provider.toString());
    const QJsonObject appMetadata = user.value(QLatin1String("app_metadata")).toObject();
    for (const QJsonValue provider : appMetadata.value(QLatin1String("providers")).toArray())
        addProvider(provider.toString());
    return result;
}

std::optional<Session> sessionFromJson(const QJsonObject& object, const QDateTime& now) {
    Session session;
    session.accessToken = object.value(QLatin1String("access_token")).toString();
    session.refreshToken = object.value(QLatin1String("refresh_token")).toString();
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty())
        return std::nullopt;
    const QJsonValue expiresAt = object.value(QLatin1String("expires_at"));
    // An absolute expiry wins. Without it the lifetime counts from `now`, and 3600 seconds are
    // assumed when `expires_in` is missing too.
    if (expiresAt.isDouble())
        session.expiresAt = QDateTime::fromSecsSinceEpoch(qint64(expiresAt.toDouble()), Qt::UTC);
    else
        session.expiresAt = now.toUTC().addSecs(object.value(QLatin1String("expires_in")).toInteger(3600));
    session.user = userFromJson(object.value(QLatin1String("user")).toObject());
    if (session.user.id.isEmpty())
        return std::nullopt;
    return session;
}

QByteArray sessionToStored(const Session& session) {
    QJsonObject user{{QStringLiteral("id"), session.user.id},
                     {QStringLiteral("email"), session.user.email},
                     {QStringLiteral("providers"), QJsonArray::fromStringList(session.user.providers)}};
    QJsonObject object{{QStringLiteral("access_token"), session.accessToken},
                       {QStringLiteral("refresh_token"), session.refreshToken},
                       {QStringLiteral("expires_at"), session.expiresAt.toSecsSinceEpoch()},
                       {QStringLiteral("user"), user}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Session> sessionFromStored(const QByteArray& stored) {
    const QJsonObject object = QJsonDocument::fromJson(stored).object();
    // Without this check sessionFromJson would date the expiry from the current time, and an old
    // token would look fresh for another hour. Bytes that are not a JSON object also end here, as
    // they parse to an empty one.
    if (!object.value(QLatin1String("expires_at")).isDouble())
        return std::nullopt;
    return sessionFromJson(object);
}

} // namespace tavoru

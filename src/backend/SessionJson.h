#pragma once

#include "AuthTypes.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace tavoru {

// The user of an Auth answer: its id, e-mail and the providers of its identities.
AuthUser userFromJson(const QJsonObject& user);

// A session answer of Auth (`access_token`, `refresh_token`, `expires_at` or `expires_in`, `user`),
// or nothing when it holds no tokens. `now` dates `expires_in`.
std::optional<Session> sessionFromJson(const QJsonObject& object,
                                       const QDateTime& now = QDateTime::currentDateTimeUtc());

// The stored form of a session, read back by sessionFromStored.
QByteArray sessionToStored(const Session& session);
std::optional<Session> sessionFromStored(const QByteArray& stored);

} // namespace tavoru

#pragma once

#include "BackendError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

namespace tavoru {

// The answer of one HTTP request that got an answer, whatever its status.
struct HttpReply {
    int status = 0;
    QByteArray body;
    QByteArray contentRange;

    bool ok() const { return status >= 200 && status < 300; }
};

// Sends one request and waits at most `timeoutMs` without progress. A request that gets no answer
// (refused, unreachable, timed out) fails with BackendError of status 0 and code "network" or "timeout".
QCoro::Task<HttpReply> sendHttp(QNetworkAccessManager& manager, QNetworkRequest request, QByteArray verb,
                                QByteArray body, int timeoutMs);

// The error that a failed answer describes, for the body shapes of Auth (`msg`, `message`,
// `error_description`, `error`), PostgREST (`code`, `message`) and Storage (HTTP 400 whose real status
// is the text `statusCode`).
BackendError decodeError(int httpStatus, const QByteArray& body);

// Fails unless the answer is a success.
void requireOk(const HttpReply& reply);

// The body as JSON; fails with BackendError (code "bad_response") when it is not JSON.
QJsonDocument parseJsonBody(const HttpReply& reply);

} // namespace tavoru

/*
 * Sends HTTP requests as coroutines and turns failures into BackendError. sendHttp throws only
 * when no status arrived; an answer such as 404 comes back as a normal HttpReply. Callers then
 * pass it to requireOk, which throws what decodeError reads from the body, and to parseJsonBody
 * for the content.
 */
#include "HttpCall.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

#include <chrono>
#include <memory>

namespace tavoru {

namespace {

// GCC 12 cannot compile QStringLiteral inside coroutines ("array used as initializer").
inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Qt asks for deleteLater() because a reply may still be delivering its own signals when its owner
// lets go.
struct LaterDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply)
            reply->deleteLater();
    }
};

// The order of keys is their priority; values that are empty or not text are passed over, so a
// numeric code does not hide a text error_code.
QString firstText(const QJsonObject& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return {};
}

} // namespace

// The manager is held by reference across the wait and must outlive the task; the other arguments
// are copies in the coroutine. A GET ignores the body.
QCoro::Task<HttpReply> sendHttp(QNetworkAccessManager& manager, QNetworkRequest request, QByteArray verb,
                                QByteArray body, int timeoutMs) {
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        verb == "GET" ? manager.get(request) : manager.sendCustomRequest(request, verb, body));
    // The transfer timeout only counts time without progress; this bounds a slow trickle too.
    const bool finished =
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(timeoutMs * 4 + 1000));
    // Stops the transfer that outlasted the overall limit; with a timeoutMs of 10000 that is 41
    // seconds.
    if (!finished)
        reply->abort();

    // The status decides, not reply->error(), because Qt sets an error for HTTP failures such as
    // 404 too.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!finished || !status.isValid()) {
        // An aborted transfer shows up as OperationCanceledError, so that counts as a timeout as
        // well.
        const auto error = reply->error();
        const bool timedOut = !finished || error == QNetworkReply::TimeoutError ||
                              error == QNetworkReply::OperationCanceledError;
        throw BackendError(
            text("No answer from the backend: %1").arg(timedOut ? text("timed out") : reply->errorString()),
            timedOut ? text("timeout") : text("network"), 0);
    }
    HttpReply result;
    result.status = status.toInt();
    result.body = reply->readAll();
    result.contentRange = reply->rawHeader("Content-Range");
    co_return result;
}

BackendError decodeError(int httpStatus, const QByteArray& body) {
    // A body that is not JSON, or is not an object, gives an empty object here and so the generic
    // message.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    if (object.isEmpty())
        return BackendError(text("The backend answered HTTP %1").arg(httpStatus), {}, httpStatus);

    QString message = firstText(object, {"msg", "message", "error_description", "error"});
    if (message.isEmpty())
        message = text("The backend answered HTTP %1").arg(httpStatus);

    // Storage reports the real status as text in the body.
    const QJsonValue storageStatus = object.value(QLatin1String("statusCode"));
    // A statusCode of "404" inside an HTTP 400 gives 404; text that is not a number converts to 0
    // and keeps the HTTP status.
    if (storageStatus.isString() || storageStatus.isDouble()) {
        const int real = storageStatus.isString() ? storageStatus.toString().toInt() : storageStatus.toInt();
        return BackendError(message, firstText(object, {"code", "error"}), real > 0 ? real : httpStatus);
    }

    // Versioned Auth and PostgREST give a text `code`; unversioned Auth a number plus `error_code`.
    QString code = firstText(object, {"code", "error_code"});
    // In this shape error is the code: "invalid_grant" with a description gives the description as
    // message and "invalid_grant" as code.
    if (code.isEmpty() && object.contains(QLatin1String("error_description")))
        code = firstText(object, {"error"});
    return BackendError(message, code, httpStatus);
}

void requireOk(const HttpReply& reply) {
    if (!reply.ok())
        throw decodeError(reply.status, reply.body);
}

// An empty body is not JSON either and fails; the error keeps the answer's own status, even 200.
QJsonDocument parseJsonBody(const HttpReply& reply) {
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError)
        throw BackendError(text("The backend sent a body that is not JSON: %1").arg(error.errorString()),
                           text("bad_response"), reply.status);
    return document;
}

} // namespace tavoru

#pragma once

#include <QString>

#include <stdexcept>

namespace tavoru {

// A failed backend request. `message` is the backend's own text when it gave one (for example
// "Invalid login credentials"), `code` its error code ("42501", "invalid_credentials",
// "KeyAlreadyExists"), `httpStatus` the real status (for storage, the one in the body), 0 when the
// request never got an answer (no network, timeout). what() holds the message and the code, so
// callers that look for "42501" in the error's text find it.
class BackendError : public std::runtime_error {
public:
    BackendError(QString message, QString code = {}, int httpStatus = 0);

    const QString& message() const { return m_message; }
    const QString& code() const { return m_code; }
    int httpStatus() const { return m_httpStatus; }

private:
    QString m_message;
    QString m_code;
    int m_httpStatus;
};

} // namespace tavoru

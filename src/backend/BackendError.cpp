/*
 * Builds the error's what() text from message and code, leaving out the parentheses when the code
 * is empty.
 */
#include "BackendError.h"

namespace tavoru {

namespace {

std::string describe(const QString& message, const QString& code) {
    if (code.isEmpty())
        return message.toStdString();
    return QStringLiteral("%1 (%2)").arg(message, code).toStdString();
}

} // namespace

// The base is initialised first, so describe() reads both strings before they are moved.
BackendError::BackendError(QString message, QString code, int httpStatus)
    : std::runtime_error(describe(message, code))
    , m_message(std::move(message))
    , m_code(std::move(code))
    , m_httpStatus(httpStatus) {}

} // namespace tavoru

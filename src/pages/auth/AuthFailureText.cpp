/*
 * Turns a stored exception into text for the screen by rethrowing it and sorting it by type: only
 * a BackendError can yield a sentence, while other errors are logged and give none, which
 * authFailureText replaces with the caller's fallback.
 */
#include "AuthFailureText.h"

#include "AuthFailureTexts.h"
#include "BackendError.h"

#include <QDebug>

namespace tavoru {

std::optional<QString> knownAuthFailure(const std::exception_ptr& error) {
    try {
        // Needs a non-null pointer: rethrowing a null exception_ptr is undefined.
        std::rethrow_exception(error);
    } catch (const BackendError& backendError) {
        qWarning().noquote() << "Account operation failed:" << QString::fromUtf8(backendError.what())
                             << "HTTP" << backendError.httpStatus();
        return authFailureSentence(backendError.message(), backendError.code(), backendError.httpStatus());
    } catch (const std::exception& other) {
        qWarning().noquote() << "Account operation failed:" << QString::fromUtf8(other.what());
    } catch (...) {
        qWarning() << "Account operation failed with an unknown error";
    }
    return std::nullopt;
}

QString authFailureText(const std::exception_ptr& error, const QString& fallback) {
    return knownAuthFailure(error).value_or(fallback);
}

} // namespace tavoru

#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tavoru {

// The Spanish sentence for a failed account operation (sign-in, sign-up, recovery, password change,
// profile row) when it is one the teacher can act on, else none. The failure's own text, English
// for the backend's refusals, goes to the console only.
std::optional<QString> knownAuthFailure(const std::exception_ptr& error);

// knownAuthFailure(error), or the screen's fixed `fallback`.
QString authFailureText(const std::exception_ptr& error, const QString& fallback);

} // namespace tavoru

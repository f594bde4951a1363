#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tavoru {

// A link that the browser hands back to the program after a Google sign-in or a recovery mail.
struct ReturnLink {
    enum class Kind { Login, Reset };
    Kind kind;
    QString code;
    QString state;
    // Set when the backend reports a failure instead of a code.
    QString error;
    QString errorDescription;
};

inline constexpr auto kReturnScheme = "tavoruapp";

// Links of another scheme or host, or with neither a code nor an error, give nothing.
std::optional<ReturnLink> parseReturnLink(const QUrl& link);

} // namespace tavoru

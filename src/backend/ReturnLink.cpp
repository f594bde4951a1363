/*
 * Turns a link from the browser into a ReturnLink: scheme and host select the kind, then query and
 * fragment supply the values. It checks only the form; comparing the state is left to the caller.
 */
#include "ReturnLink.h"

#include <QUrlQuery>

namespace tavoru {

std::optional<ReturnLink> parseReturnLink(const QUrl& link) {
    if (!link.isValid() || link.scheme().compare(QLatin1String(kReturnScheme), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString host = link.host().toLower();
    ReturnLink result{};
    if (host == QLatin1String("login-callback"))
        result.kind = ReturnLink::Kind::Login;
    else if (host == QLatin1String("reset-callback"))
        result.kind = ReturnLink::Kind::Reset;
    else
        return std::nullopt;

    // The fragment is split while still encoded, so an escaped '&' inside a value does not cut it
    // in two.
    const QUrlQuery query(link);
    // The backend repeats failures in the fragment; the query wins when both are present.
    const QUrlQuery fragment(link.fragment(QUrl::FullyEncoded));
    // A key present in the query wins even when its value is empty.
    const auto item = [&](const QString& key) {
        if (query.hasQueryItem(key))
            return query.queryItemValue(key, QUrl::FullyDecoded);
        return fragment.queryItemValue(key, QUrl::FullyDecoded);
    };
    // Code and state are read from the query alone.
    result.code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    result.state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    result.error = item(QStringLiteral("error"));
    // Form encoding (used by the backend for these texts) writes spaces as '+'.
    result.errorDescription =
        item(QStringLiteral("error_description")).replace(QLatin1Char('+'), QLatin1Char(' '));
    // A description without an error still counts as a failure: error_code stands in, or else the
    // plain word "error".
    if (result.error.isEmpty() && !result.errorDescription.isEmpty())
        result.error = item(QStringLiteral("error_code"));
    if (result.error.isEmpty() && !result.errorDescription.isEmpty())
        result.error = QStringLiteral("error");
    if (result.code.isEmpty() && result.error.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace tavoru

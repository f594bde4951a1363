#include "VideoLinks.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace tavoru {

namespace {

const QString kLongHost = QStringLiteral("youtube.com");
const QString kShortHost = QStringLiteral("youtu.be");

bool isHost(const QString& host, const QString& domain) {
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

std::optional<QString> validId(const QString& candidate) {
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    if (!idPattern.match(candidate).hasMatch())
        return std::nullopt;
    return candidate;
}

} // namespace

std::optional<QString> _extractYoutubeId(const QString& link) {
    const QString trimmed = link.trimmed();
    if (trimmed.contains(QStringLiteral("watch?v="))) {
        const qsizetype start = trimmed.indexOf(QStringLiteral("v=")) + 2;
        const qsizetype end = trimmed.indexOf(QLatin1Char('&'), start);
        return validId(trimmed.mid(start, end < 0 ? -1 : end - start));
    }
    const QString shortPrefix = kShortHost + QLatin1Char('/');
    if (trimmed.contains(shortPrefix)) {
        const qsizetype start = trimmed.indexOf(shortPrefix) + shortPrefix.size();
        const qsizetype end = trimmed.indexOf(QLatin1Char('?'), start);
        return validId(trimmed.mid(start, end < 0 ? -1 : end - start));
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString host = url.host().toLower();
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (isHost(host, kLongHost)) {
        const QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("v")))
            return validId(query.queryItemValue(QStringLiteral("v")));
        // Embedded players and short videos carry the identifier as the second path segment.
        if (segments.size() >= 2 &&
            (segments.at(0) == QLatin1String("embed") || segments.at(0) == QLatin1String("shorts")))
            return validId(segments.at(1));
        return std::nullopt;
    }
    if (isHost(host, kShortHost) && !segments.isEmpty())
        return validId(segments.at(0));
    return std::nullopt;
}

bool isWebLink(const QString& link) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

std::optional<quint32> parseArgbHex(const QString& text) {
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || text.size() != 10)
        return std::nullopt;
    bool ok = false;
    const quint32 value = text.mid(2).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return value;
}

int gradeGridColumns(int width) {
    return width < 600 ? 1 : width < 900 ? 2 : 3;
}

int videoGridColumns(int width) {
    return width < 600 ? 1 : width < 900 ? 2 : width < 1200 ? 3 : 4;
}

int campoGridColumns(int width) {
    return width < 600 ? 1 : 2;
}

QString campoIconName(const QString& icon) {
    if (icon == QLatin1String("science"))
        return QStringLiteral("science");
    if (icon == QLatin1String("people"))
        return QStringLiteral("groups");
    return QStringLiteral("menu_book");
}

} // namespace tavoru

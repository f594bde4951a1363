#include "IsoDate.h"

#include <QRegularExpression>

namespace tavoru {

namespace {

// Date, optional time (":ss" and fraction optional), optional zone. Both the extended form and
// the blank separator that databases print are accepted.
const QRegularExpression& isoPattern() {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    return pattern;
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(QStringView text) {
    const auto match = isoPattern().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.capturedView(1).toInt(), match.capturedView(2).toInt(), match.capturedView(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        int ms = 0;
        if (match.hasCaptured(7)) {
            const QString fraction = (match.captured(7) + QStringLiteral("00")).left(3);
            ms = fraction.toInt();
        }
        const int seconds = match.hasCaptured(6) ? match.capturedView(6).toInt() : 0;
        time = QTime(match.capturedView(4).toInt(), match.capturedView(5).toInt(), seconds, ms);
        if (!time.isValid())
            return std::nullopt;
    }
    if (!match.hasCaptured(8))
        return QDateTime(date, time);
    const QStringView zone = match.capturedView(8);
    int offsetSeconds = 0;
    if (zone != u"Z" && zone != u"z") {
        const QString digits = zone.mid(1).toString().remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

std::optional<QDate> parseIsoDate(QStringView text) {
    const auto value = parseIsoDateTime(text);
    if (!value)
        return std::nullopt;
    return value->date();
}

QString formatIsoDateTime(const QDateTime& value) {
    if (value.timeSpec() == Qt::LocalTime)
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // A value with any zone other than local time is written as UTC, so it keeps its moment.
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString formatIsoDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace tavoru

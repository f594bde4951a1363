/*
 * Turns ISO-8601 text into Qt dates and back. Parsing tries the fixed ten-character date first and
 * falls back to a regular expression for text with a time, a zone or surrounding blanks; text that
 * fits neither, or names an impossible day or time, yields nothing instead of throwing. Formatting
 * mirrors this: local values carry no suffix and others end in Z, which is how the parser tells
 * them apart again.
 */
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

namespace {

// YYYY-MM-DD, the form of nearly every stored date, read without the general pattern.
std::optional<QDate> plainDate(QStringView text) {
    // The length test comes first, so the fixed indexes used below stay inside the text.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    int fields[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (int i = 0; i < lengths[f]; ++i) {
            const char16_t c = text[starts[f] + i].unicode();
            // Accepting nothing but ASCII digits keeps out signs and blanks, which a general
            // number conversion could let through.
            if (c < u'0' || c > u'9')
                return std::nullopt;
            fields[f] = fields[f] * 10 + (c - u'0');
        }
    }
    const QDate date(fields[0], fields[1], fields[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(QStringView text) {
    if (const auto date = plainDate(text))
        return QDateTime(*date, QTime(0, 0));
    // Text refused by plainDate gets a second chance here: " 2025-09-01 " passes once trimmed,
    // while 2025-02-30 matches the pattern and is then stopped by the validity check.
    const auto match = isoPattern().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.capturedView(1).toInt(), match.capturedView(2).toInt(),
                     match.capturedView(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        int ms = 0;
        if (match.hasCaptured(7)) {
            // Padding with two zeros and cutting to three digits reads the fraction as
            // milliseconds: "5" becomes "500" and "123456" becomes "123".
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
        // Dropping the sign and colon makes "+05:30" and "+0530" the same "0530": 5 hours and 30
        // minutes, or 19800 seconds. "+05" leaves two digits, so its minutes are 0.
        const QString digits = zone.mid(1).toString().remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
    }
    // The offset itself is not kept, just the moment: 08:30 at +05:30 comes out as 03:00 UTC.
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

std::optional<QDate> parseIsoDate(QStringView text) {
    if (const auto date = plainDate(text))
        return date;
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

QString formatIsoDate(const QDate& date) {
    // The buffer below has room for exactly four year digits, so other years and invalid dates are
    // left to Qt.
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return date.toString(Qt::ISODate);
    // Formatted by hand: this runs for every mark of a document on each save.
    char16_t text[10];
    const int fields[3] = {date.year(), date.month(), date.day()};
    int pos = 0;
    for (int f = 0; f < 3; ++f) {
        const int digits = f == 0 ? 4 : 2;
        // Digits go in from right to left, which supplies the leading zero: month 9 writes '9',
        // then 0 writes '0', giving "09".
        for (int i = digits - 1, value = fields[f]; i >= 0; --i, value /= 10)
            text[pos + i] = char16_t(u'0' + value % 10);
        pos += digits;
        if (f < 2)
            text[pos++] = u'-';
    }
    // The buffer has no terminator, so the length must be passed.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

} // namespace tavoru

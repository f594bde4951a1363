#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tavoru {

// Reads any ISO-8601 date or date-time: a date alone is local midnight; a value with "Z" or an
// offset becomes a UTC date-time; one without a zone is local time. Fractions beyond milliseconds
// are cut to milliseconds.
std::optional<QDateTime> parseIsoDateTime(QStringView text);

// The calendar day of parseIsoDateTime(text), taken in the value's own zone.
std::optional<QDate> parseIsoDate(QStringView text);

// 2025-09-01T08:30:00.000 for local values, 2025-09-01T08:30:00.000Z for UTC values.
QString formatIsoDateTime(const QDateTime& value);

// 2025-09-01
QString formatIsoDate(const QDate& date);

} // namespace tavoru

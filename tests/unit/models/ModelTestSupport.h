#pragma once

#include "JsonReader.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <ostream>

// Readable failure messages for the Qt values the model tests compare.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << bytes.toStdString();
}
inline void PrintTo(const QDate& date, std::ostream* os) {
    *os << date.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QDateTime& value, std::ostream* os) {
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}

namespace tavoru::test {

// Reads one record of type T from the text of a JSON object.
template <typename T, typename... Args> T read(const QByteArray& json, Args&&... args) {
    const JsonDocument document = JsonDocument::parse(json);
    return T::fromJson(document.object(), std::forward<Args>(args)...);
}

} // namespace tavoru::test

#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <ostream>

// Readable failure messages for the Qt values the tests compare (GoogleTest finds PrintTo by the
// argument's namespace: Qt's types live in the global one).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    // Whole documents can be megabytes long: their start is enough to see what went wrong.
    *out << '"' << (bytes.size() > 4000 ? bytes.left(4000).toStdString() + "…" : bytes.toStdString()) << '"';
}
inline void PrintTo(const QDate& date, std::ostream* out) {
    *out << date.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QDateTime& value, std::ostream* out) {
    *out << value.toString(Qt::ISODateWithMs).toStdString();
}

#pragma once

#include "JsonReader.h"
#include "QtPrinters.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <ostream>

namespace tavoru::test {

// Reads one record of type T from the text of a JSON object.
template <typename T, typename... Args> T read(const QByteArray& json, Args&&... args) {
    const JsonDocument document = JsonDocument::parse(json);
    return T::fromJson(document.object(), std::forward<Args>(args)...);
}

} // namespace tavoru::test

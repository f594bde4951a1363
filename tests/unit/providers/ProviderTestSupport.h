/*
 * Lets a provider test seed and read raw documents of the current TempStore and observe what a
 * holder reports. Tests create their TempStore first, since storeText and storedText reach it
 * through TempStore::current().
 */
#pragma once

#include "KeyValueStore.h"
#include "QtPrinters.h"
#include "RecordProvider.h"
#include "TempStore.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace tavoru::test {

inline void storeText(const QString& key, const QByteArray& json) {
    test::TempStore::current().setDocumentText(key, json);
}

// A key without a document gives an empty array, the same as an empty document.
inline QByteArray storedText(const QString& key) {
    return test::TempStore::current().documentText(key).value_or(QByteArray());
}

// Accepts a version 4 UUID in lower case without braces; the variant digit is 8, 9, a or b.
inline bool isUuid(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return form.match(text).hasMatch();
}

// The busy flag as seen by an observer at each notification of a holder.
class BusyLog {
public:
    // The lambda captures this and stays connected while the provider lives, so the log must still
    // exist whenever a notification arrives.
    explicit BusyLog(RecordProvider& provider) {
        QObject::connect(&provider, &RecordProvider::changed, &provider,
                         [this, &provider] { m_seen.append(provider.isLoading()); });
    }
    const QList<bool>& seen() const { return m_seen; }

private:
    QList<bool> m_seen;
};

// The ids of a list of records, in order.
template <typename List> QStringList idsOf(const List& records) {
    QStringList ids;
    for (const auto& record : records)
        ids.append(record.id());
    return ids;
}

} // namespace tavoru::test

#pragma once

#include "ChangeLog.h"
#include "RecordKinds.h"
#include "StatementCache.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tavoru {

// Which records of a document to read; every given condition must hold.
struct RecordQuery {
    std::optional<QStringList> ids; // any of these
    std::optional<QString> grupo;
    std::optional<QStringList> evidencias; // any of these
    std::optional<QDate> from;             // calendar days, both included
    std::optional<QDate> to;
    std::optional<qint64> fromPosition; // records at this position or after
    std::optional<qint64> limit;        // at most this many, the first in list order

    static RecordQuery withIds(QStringList ids) {
        RecordQuery query;
        query.ids = std::move(ids);
        return query;
    }
    static RecordQuery ofGrupo(QString grupoId) {
        RecordQuery query;
        query.grupo = std::move(grupoId);
        return query;
    }
    static RecordQuery ofEvidencias(QStringList evidenciaIds) {
        RecordQuery query;
        query.evidencias = std::move(evidenciaIds);
        return query;
    }
    RecordQuery& between(QDate first, QDate last) {
        from = first;
        to = last;
        return *this;
    }
    // A slice of the whole list, for reading a large document a part at a time.
    static RecordQuery slice(qint64 firstPosition, qint64 count) {
        RecordQuery query;
        query.fromPosition = firstPosition;
        query.limit = count;
        return query;
    }
};

// One record as stored: its place in the document's list, its exact JSON text and the id it is found by.
struct StoredRecord {
    qint64 position = 0;
    QByteArray json;
    QString id;
};

// An element of a document's text that is not a record of its kind, left out of the rows.
struct RejectedRecord {
    qsizetype index = 0; // place in the list as written
    QByteArray json;
    QString reason;
};

// The row tables of the record documents, on the store's connection. Callers hold the transaction.
// Every change is noted in `changes` before it is made, for the cloud sync state. Throws StoreError on
// database failures.
class RecordTables {
public:
    RecordTables(sqlite3* db, ChangeLog& changes, std::function<void(const QString&)> fail);
    ~RecordTables();
    RecordTables(const RecordTables&) = delete;
    RecordTables& operator=(const RecordTables&) = delete;

    void createSchema();

    // Makes the records of `text` the document `doc` of `kind`, in their order, touching only rows
    // that change. Elements that are not records of the kind are left out and returned, so one of
    // them never costs the others. Nothing, with nothing changed, when `text` is not a JSON array.
    std::optional<QList<RejectedRecord>> writeDocument(const RecordKind& kind, const QString& doc,
                                                       const QByteArray& text);
    QByteArray documentText(const RecordKind& kind, const QString& doc) const;
    void removeDocument(const RecordKind& kind, const QString& doc);
    void removeAll();

    QList<StoredRecord> find(const RecordKind& kind, const QString& doc, const RecordQuery& query) const;
    // The position after the last record of the document.
    qint64 endPosition(const RecordKind& kind, const QString& doc) const;
    // Stores `json` at `position`, replacing what was there. Throws RecordFormatError when `json`
    // is not a record of the kind.
    void putRecord(const RecordKind& kind, const QString& doc, qint64 position, const QByteArray& json);
    void removeRecord(const RecordKind& kind, const QString& doc, qint64 position);

private:
    sqlite3_stmt* statement(const QByteArray& sql) const;
    void run(const QByteArray& sql);
    void bindAndStep(sqlite3_stmt* prepared, const QByteArray& docUtf8, qint64 position,
                     const RecordColumns& columns, const char* json, qsizetype size);

    sqlite3* m_db;
    ChangeLog& m_changes;
    std::function<void(const QString&)> m_fail;
    StatementCache m_statements;
};

} // namespace tavoru

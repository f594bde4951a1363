#pragma once

#include "JsonArraySpans.h"

#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <functional>
#include <span>

namespace tavoru {

class JsonObject;

// Whether `key` holds a set-aside copy of unusable record text rather than a document itself.
bool isSetAsideKey(const QString& key);
// A fresh key to set aside unusable text of the document `key` under; `part` tells apart several
// pieces set aside at once (one per record row).
QString setAsideKeyFor(const QString& key, const QString& part = {});

// The values a record is looked up by, taken from the record itself.
struct RecordColumns {
    QString id;
    QString grupo;
    QString evidencia;
    QString fecha; // the calendar day, yyyy-MM-dd
};

// What cloud sync does with a kind's rows besides copying them both ways.
enum class SyncRule {
    CopyAll,         // every record goes up; a download replaces the local list with the backend's rows
    SchoolCalendars, // only school calendars go up (state calendars are the administrator's); a download
                     // keeps the local school calendars that did not come down
};

// One kind of record, described once for everything that handles it: the store (its table and
// indexes), cloud sync, backups, clearing local data and the repositories. Each key is seen as one
// JSON array document (in backups, sync and `tavoru-cli store`), while the store holds its records
// as rows.
struct RecordKind {
    // The document's key; for a kind kept as one document per group, the prefix of each group's key.
    QLatin1String key;
    bool perGroup;
    // The backend table of its rows; the store keeps its own rows in a table of the same name (in files
    // already written, so it never changes).
    const char* table;
    // Places in the cloud upload and in the download, 0 first.
    int uploadOrder;
    int downloadOrder;
    SyncRule sync;
    // Whether "clear local data" removes it; signing out removes every kind.
    bool clearedWithLocalData;
    // The columns of an index besides the one on id (e.g. "grupo, fecha"), or null.
    const char* index;
    // How a record is read: the columns its row is written with. Throws RecordFormatError when
    // `object` is not a record of the kind.
    RecordColumns (*columnsOf)(const JsonObject& object);

    // The key of a document of the kind: the key itself, or for a per-group kind that of `grupoId`.
    QString documentKey(const QString& grupoId = {}) const;
};

// One element of a record document's list, as `forEachRecordElement` hands it over.
struct RecordElement {
    qsizetype index = 0; // place in the list as written
    TextSpan span;       // its text within the document's text
    // Its columns when it reads as a record of the kind; otherwise null, and `problem` says why.
    const RecordColumns* columns = nullptr;
    QString problem;
};

// Reads `text` as a record document of `kind`, calling `each` for every element in list order, each
// read on its own: one element that does not read never hides the others. False, without any call,
// when `text` is not a JSON array at all. `each` must not throw RecordFormatError.
bool forEachRecordElement(const RecordKind& kind, const QByteArray& text,
                          const std::function<void(const RecordElement&)>& each);

// Every kind, each with its own table.
std::span<const RecordKind> allRecordKinds();
// Every kind, ordered by one of its places (`&RecordKind::uploadOrder`, `&RecordKind::downloadOrder`).
QList<const RecordKind*> recordKindsInOrder(int RecordKind::*place);

// The kind of the record document stored under `key`, or null when `key` holds none.
const RecordKind* recordKindOf(const QString& key);
// Which of the kind's documents `key` is: the group's id for per-group kinds, empty otherwise.
QString documentNameOf(const QString& key);

// Each kind by name, for the code that handles one kind of record.
namespace recordkinds {
const RecordKind& centros();
const RecordKind& grupos();
const RecordKind& alumnos();
const RecordKind& asistencias();
const RecordKind& evidencias();
const RecordKind& calificaciones();
const RecordKind& calendarios();
const RecordKind& rasgos();
const RecordKind& observaciones();
} // namespace recordkinds

} // namespace tavoru

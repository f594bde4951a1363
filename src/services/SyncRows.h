#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace tavoru::syncrows {

// Conversions between the stored record documents (local key names) and the backend's rows
// (column names). They work on the JSON text, keeping every key and value as they are apart from
// the renamed keys, so nothing a newer or older version stored is lost on the way.

// Backend rows (a JSON array text) as stored records: without the backend's own columns (user_id,
// updated_at, the upload order seq and the sync columns), with local key names. Tombstones (rows of
// records removed on some computer) and rows that are not objects are left out, the latter with a
// warning; the values of the others are kept as they came, for the store to set aside a record that
// does not read. Throws RecordFormatError when the text is not a JSON array.
QList<QByteArray> toLocalRows(const QByteArray& backendRows);

// A backend row as a pull merges it: its sync columns and the record in local form.
struct CloudRow {
    QString id;
    QString grupoId;      // of a record kept per group
    qint64 clock = 0;     // edit_clock
    qint64 changeSeq = 0; // change_seq
    bool removed = false;
    QByteArray json; // the record as stored locally
};
// Every row of a page that is an object with a text id (the others are left out with a warning).
// Throws RecordFormatError when the text is not a JSON array.
QList<CloudRow> toCloudRows(const QByteArray& backendRows);

// Whether two texts of a record hold the same values, whatever their key order; a member that is null
// counts as absent (the backend gives every column, the local record may leave optional ones out).
bool sameRecord(const QByteArray& a, const QByteArray& b);

// Records waiting to be pushed as backend rows, each with its edit clock and whether it is a tombstone.
struct PushedRecord {
    QByteArray json; // the record as stored locally (a tombstone's last text)
    qint64 clock = 0;
    bool removed = false;
};
// The backend stamps the owner (its default, the caller) and the upload time (its trigger): neither is
// sent, which keeps a row of the first push of a large register about a quarter smaller.
QByteArray toPushRows(const QList<PushedRecord>& records);

// Joins JSON object texts into one array text.
QByteArray arrayOf(const QList<QByteArray>& objects);

// The calendars after a download: every downloaded state calendar, every downloaded school
// calendar, and every local school calendar that did not come down. A school calendar on both
// sides is kept once, as the local copy: it may hold the teacher's newest, not yet uploaded change.
// An unreadable local document contributes nothing. Throws RecordFormatError for bad downloaded rows.
QByteArray mergeCalendarios(const QList<QByteArray>& downloaded, const std::optional<QByteArray>& localText);

// Trait rows (already in local form) grouped by group id, in order of first appearance; rows
// without a group id are left out with a warning.
QList<std::pair<QString, QByteArray>> groupRasgos(const QList<QByteArray>& rows);

} // namespace tavoru::syncrows

/*
 * Provides the helpers that the document template shares across record types: copying unusable
 * text to a side key, recognising such keys, wording the failure and lending a reusable buffer.
 */
#include "RecordDocument.h"

#include "Diagnostics.h"

#include <QDateTime>

namespace tavoru {

namespace {
// Used both to build side keys and to recognise them; with another value, copies already stored
// would pass for documents.
const QString kSetAsideMarker = QStringLiteral(".unreadable.");
}

bool isSetAsideKey(const QString& key) {
    return key.contains(kSetAsideMarker);
}

namespace detail {

// One buffer serves every record type, so its text holds only until the next save clears it.
QByteArray& serializationBuffer() {
    static QByteArray buffer;
    return buffer;
}

QString describeUnreadable(const QString& key, const QString& reason) {
    return QStringLiteral("El documento \"%1\" no se puede leer: %2").arg(key, reason);
}

void setAsideUnreadable(WriteBatch& batch, const QString& key, const QByteArray& text,
                        const QString& reason) {
    // Key `k` set aside on 2025-03-04 at 09:05:07.042 UTC becomes
    // `k.unreadable.20250304T090507042Z`.
    const QString sideKey =
        key + kSetAsideMarker +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    // Only queued: the copy is stored when the caller writes `batch`, while the warning goes out
    // now.
    batch.setText(sideKey, text);
    reportWarning(describeUnreadable(key, reason) + QStringLiteral(". Se guardó una copia en \"%1\" antes de "
                                                                   "reemplazarlo.")
                                                        .arg(sideKey));
}

} // namespace detail

} // namespace tavoru

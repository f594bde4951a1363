#include "BackupFileTexts.h"

#include <algorithm>

namespace tavoru {

QString backupFileName(const QDate& day) {
    return QStringLiteral("tavoru-respaldo-%1.json").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QString fileSizeText(qint64 bytes) {
    constexpr qint64 kKilo = 1024;
    constexpr qint64 kMega = kKilo * kKilo;
    bytes = std::max<qint64>(bytes, 0);
    const qint64 kilobytes = (bytes + kKilo - 1) / kKilo;
    if (kilobytes < kKilo)
        return QStringLiteral("%1 KB").arg(kilobytes);
    // Tenths of a megabyte, half up, in integers so no size is misrounded.
    const qint64 tenths = (bytes / kMega) * 10 + ((bytes % kMega) * 20 + kMega) / (2 * kMega);
    return QStringLiteral("%1.%2 MB").arg(tenths / 10).arg(tenths % 10);
}

} // namespace tavoru

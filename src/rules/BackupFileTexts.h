#pragma once

#include <QDate>
#include <QString>

namespace tavoru {

// The name a saved backup is offered under: "tavoru-respaldo-2026-12-14.json".
QString backupFileName(const QDate& day);

// A file's size as the list of restore points shows it: whole kilobytes, rounded up so a small
// file never reads "0 KB" ("1 KB", "512 KB"), then megabytes with one decimal ("1.0 MB", "12.5 MB").
// An empty file is "0 KB".
QString fileSizeText(qint64 bytes);

} // namespace tavoru

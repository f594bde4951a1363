#include "RestorePointRotation.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

using Reason = RestorePointReason;

QDateTime at(int day, int hour, int minute, int second = 0, int ms = 0) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second, ms));
}

QString name(const char* text) {
    return QString::fromUtf8(text);
}

TEST(RestorePointRotation, NamesCarryTheLocalMomentAndTheReason) {
    struct Case {
        QDateTime created;
        Reason reason;
        const char* fileName;
    };
    const Case cases[] = {
        {at(14, 22, 31, 4, 123), Reason::CloudDownload, "punto-2026-12-14_22-31-04-123_descarga-nube.json"},
        {at(1, 0, 0), Reason::ClearDatabases, "punto-2026-12-01_00-00-00-000_borrado-local.json"},
        {at(31, 23, 59, 59, 999), Reason::DemoRemoval, "punto-2026-12-31_23-59-59-999_demo-removida.json"},
        {at(9, 7, 5, 6, 7), Reason::BackupRestore, "punto-2026-12-09_07-05-06-007_restauracion.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(restorePointFileName(c.created, c.reason), name(c.fileName));
        EXPECT_EQ(parseRestorePointFileName(name(c.fileName)), (RestorePointName{c.created, c.reason}));
    }
    // A moment given in UTC is named by its local time, and reads back as the same instant.
    const QDateTime utc = at(14, 12, 0).toUTC();
    const auto parsed = parseRestorePointFileName(restorePointFileName(utc, Reason::CloudDownload));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->created, utc);
}

TEST(RestorePointRotation, ForeignNamesAreNotRestorePoints) {
    const char* foreign[] = {
        "tavoru-respaldo-2026-12-14.json",
        "respaldo-2026-12-14_22-31-04-123_descarga-nube.json",
        "punto-2026-12-14_22-31-04-123_descarga-nube.json.tmp",
        "punto-2026-12-14_22-31-04-123_descarga-nube.JSON",
        "punto-2026-12-14_22-31-04-123_descarga-nube",
        "punto-2026-12-14_22-31-04-123_otra-cosa.json",
        "punto-2026-12-14_22-31-04-123_.json",
        "punto-2026-02-30_10-00-00-000_descarga-nube.json",
        "punto-2026-13-01_10-00-00-000_descarga-nube.json",
        "punto-2026-12-14_24-00-00-000_descarga-nube.json",
        "punto-2026-12-14_22-31-04_descarga-nube.json",
        "punto-26-12-14_22-31-04-123_descarga-nube.json",
        "xpunto-2026-12-14_22-31-04-123_descarga-nube.json",
        "",
    };
    for (const char* fileName : foreign) {
        SCOPED_TRACE(fileName);
        EXPECT_EQ(parseRestorePointFileName(name(fileName)), std::nullopt);
    }
}

TEST(RestorePointRotation, ReasonLabels) {
    EXPECT_EQ(restorePointReasonLabel(Reason::CloudDownload), name("Antes de descargar desde la nube"));
    EXPECT_EQ(restorePointReasonLabel(Reason::ClearDatabases),
              name("Antes de borrar las bases de datos locales"));
    EXPECT_EQ(restorePointReasonLabel(Reason::DemoRemoval), name("Antes de remover la escuela demo"));
    EXPECT_EQ(restorePointReasonLabel(Reason::BackupRestore), name("Antes de restaurar un respaldo"));
}

// Restore points one a day, on days 1..count of the month.
QStringList daily(int count) {
    QStringList names;
    for (int day = 1; day <= count; ++day)
        names.append(restorePointFileName(at(day, 10, 0), Reason::CloudDownload));
    return names;
}

TEST(RestorePointRotation, ChoosesTheOldestBeyondTheKeptOnes) {
    const QStringList eleven = daily(11);
    const QString foreign = name("notas.json");
    const QString tie1 = name("punto-2026-12-20_10-00-00-000_borrado-local.json");
    const QString tie2 = name("punto-2026-12-20_10-00-00-000_descarga-nube.json");
    struct Case {
        const char* what;
        QStringList fileNames;
        QString justWritten;
        int keep;
        QStringList expected;
    };
    const Case cases[] = {
        {"11 with keep 10: the oldest goes", eleven, eleven.last(), 10, {eleven.first()}},
        {"order of the listing does not matter",
         QStringList{eleven.mid(5) + eleven.mid(0, 5)},
         eleven.last(),
         10,
         {eleven.first()}},
        {"fewer than keep: none", daily(4), daily(4).last(), 10, {}},
        {"exactly keep: none", daily(10), daily(10).last(), 10, {}},
        {"keep 0 still keeps one", daily(3), daily(3).last(), 0, {daily(3).at(1), daily(3).at(0)}},
        {"keep negative still keeps one", daily(2), daily(2).last(), -4, {daily(2).at(0)}},
        {"the only one is never deleted", daily(1), daily(1).first(), 0, {}},
        // A clock set back: the point just written looks oldest but stays; the oldest other goes.
        {"justWritten older than the rest is kept", daily(4), daily(4).first(), 3, {daily(4).at(1)}},
        {"foreign files never chosen",
         QStringList{foreign, name("punto-raro.json")} + daily(3),
         daily(3).last(),
         1,
         {daily(3).at(1), daily(3).at(0)}},
        {"equal moments ordered by name", {tie1, tie2}, QString(), 1, {tie1}},
        {"unknown justWritten: plain rotation", daily(3), name("otro.json"), 2, {daily(3).first()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(restorePointsToDelete(c.fileNames, c.justWritten, c.keep), c.expected);
    }
}

} // namespace
} // namespace tavoru

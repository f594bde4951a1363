#include "BackupFileTexts.h"

#include <gtest/gtest.h>

namespace tavoru {
namespace {

TEST(BackupFileTexts, NamesTheBackupAfterTheDay) {
    EXPECT_EQ(backupFileName(QDate(2026, 12, 14)), QStringLiteral("tavoru-respaldo-2026-12-14.json"));
    EXPECT_EQ(backupFileName(QDate(2025, 1, 5)), QStringLiteral("tavoru-respaldo-2025-01-05.json"));
}

TEST(BackupFileTexts, ShowsSizesInKilobytesThenMegabytes) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 KB"},
        {1, "1 KB"},
        {1024, "1 KB"},
        {1025, "2 KB"},
        {512 * 1024, "512 KB"},
        {1023 * 1024, "1023 KB"},
        // Just under a megabyte would round up to 1024 KB: shown as megabytes instead.
        {1023 * 1024 + 1, "1.0 MB"},
        {1024 * 1024, "1.0 MB"},
        {1024 * 1024 + 52428, "1.0 MB"}, // 1.049999… MB
        {1024 * 1024 + 52429, "1.1 MB"}, // 1.0500002 MB
        {1024 * 1024 * 12 + 1024 * 512, "12.5 MB"},
        {1024 * 1024 * 10 - 1, "10.0 MB"},
        {-5, "0 KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

} // namespace
} // namespace tavoru

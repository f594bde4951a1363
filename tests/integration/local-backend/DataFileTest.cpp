#include "BackendApi.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tavoru::test {
namespace {

unsigned modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw std::runtime_error("missing " + path.toStdString());
    return info.st_mode & 0777;
}

// The data file holds the JWT secret, password hashes and refresh tokens.
TEST(DataFileTest, OnlyTheOwnerCanReadTheDataFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("backend.sqlite"));
    const QStringList files{data, data + QStringLiteral("-wal"), data + QStringLiteral("-shm")};
    {
        LocalBackendProcess first({QStringLiteral("--data"), data});
        BackendApi(first).signUp("ana@example.com");
        for (const QString& file : files)
            EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    }
    // Killed, the server leaves its -wal and -shm files; files made readable by others are fixed at start-up.
    for (const QString& file : files)
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
    LocalBackendProcess second({QStringLiteral("--data"), data});
    for (const QString& file : files)
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    EXPECT_EQ(BackendApi(second)
                  .post("/auth/v1/token?grant_type=password",
                        Json{{"email", "ana@example.com"}, {"password", "secret-1"}})
                  .status,
              200);
}

} // namespace
} // namespace tavoru::test

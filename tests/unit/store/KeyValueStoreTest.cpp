#include "KeyValueStore.h"
#include "TempStore.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <sqlite3.h>

using namespace tavoru;

namespace {

// Values written by store_writer: "<version>:<filler of a version-dependent length>:fin".
bool isCompleteVersion(const QByteArray& text, int* version) {
    const qsizetype colon = text.indexOf(':');
    if (colon <= 0 || !text.endsWith(":fin"))
        return false;
    bool ok = false;
    *version = text.left(colon).toInt(&ok);
    if (!ok)
        return false;
    const int length = 200000 + (*version % 7) * 50000;
    const QByteArray body = text.mid(colon + 1, text.size() - colon - 1 - 4);
    return body == QByteArray(length, char('a' + *version % 26));
}

} // namespace

TEST(KeyValueStore, KeepsTypesAndListsKeysInByteOrder) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    store.setString(QStringLiteral("zeta"), QStringLiteral("Ñandú 🦜 \"citado\"\n"));
    store.setBool(QStringLiteral("Alfa"), false);
    store.setInt(QStringLiteral("ámbito"), -42);
    store.setText(QStringLiteral("vacío"), QByteArray());

    EXPECT_EQ(store.string(QStringLiteral("zeta")), QStringLiteral("Ñandú 🦜 \"citado\"\n"));
    EXPECT_EQ(store.boolean(QStringLiteral("Alfa")), false);
    EXPECT_EQ(store.integer(QStringLiteral("ámbito")), -42);
    EXPECT_EQ(store.text(QStringLiteral("vacío")), QByteArray());
    // A value of another type reads as absent through the typed getters.
    EXPECT_FALSE(store.string(QStringLiteral("Alfa")).has_value());
    EXPECT_FALSE(store.boolean(QStringLiteral("ámbito")).has_value());
    EXPECT_FALSE(store.value(QStringLiteral("nada")).has_value());

    EXPECT_EQ(store.keys(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("vacío"), QStringLiteral("zeta"),
                                         QStringLiteral("ámbito")}));
    store.remove(QStringLiteral("zeta"));
    store.remove(QStringLiteral("no-existe"));
    EXPECT_FALSE(store.contains(QStringLiteral("zeta")));

    // Values survive reopening.
    temp.close();
    KeyValueStore reopened(temp.storePath());
    EXPECT_EQ(reopened.integer(QStringLiteral("ámbito")), -42);
    EXPECT_EQ(reopened.keys().size(), 3);
}

TEST(KeyValueStore, BatchReplacesTogetherAndALockedFileChangesNothing) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    store.setString(QStringLiteral("a"), QStringLiteral("uno"));
    store.setString(QStringLiteral("b"), QStringLiteral("dos"));
    store.write(WriteBatch().clearAll().setInt(QStringLiteral("c"), 3));
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("c")});

    // Another instance of the program holds the write lock longer than we wait: the batch fails
    // as a whole and the store stays usable.
    KeyValueStore impatient(temp.storePath(), 50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(temp.storePath().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(impatient.write(WriteBatch().setInt(QStringLiteral("d"), 4).remove(QStringLiteral("c"))), StoreError);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(impatient.keys(), QStringList{QStringLiteral("c")});
    impatient.setInt(QStringLiteral("d"), 4);
    EXPECT_EQ(store.integer(QStringLiteral("d")), 4);
}

TEST(KeyValueStore, RevisionChangesOnOwnAndForeignWrites) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    store.setString(QStringLiteral("a"), QStringLiteral("1"));
    const quint64 a1 = store.revision(QStringLiteral("a"));
    store.setString(QStringLiteral("b"), QStringLiteral("1"));
    EXPECT_EQ(store.revision(QStringLiteral("a")), a1) << "writing another key keeps the revision";
    store.setString(QStringLiteral("a"), QStringLiteral("2"));
    const quint64 a2 = store.revision(QStringLiteral("a"));
    EXPECT_NE(a2, a1);

    KeyValueStore other(temp.storePath());
    other.setString(QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_NE(store.revision(QStringLiteral("a")), a2) << "a write by another connection invalidates everything";
    EXPECT_EQ(store.string(QStringLiteral("b")), QStringLiteral("2"));
}

TEST(KeyValueStore, RefusesAFileThatIsNotAStore) {
    test::TempStore temp;
    const QString path = temp.dir() + QStringLiteral("/roto.sqlite");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THROW(KeyValueStore{path}, StoreError);
}

// Two processes rewrite large values of the same file; both are killed mid-write. Every value
// left behind must be one complete version, and values written in one batch must agree.
TEST(KeyValueStore, KilledWritersLeaveOnlyCompleteValues) {
    test::TempStore temp;
    temp.close();

    QProcess first, second;
    first.start(QStringLiteral(STORE_WRITER_PATH), {temp.storePath(), QStringLiteral("uno")});
    second.start(QStringLiteral(STORE_WRITER_PATH), {temp.storePath(), QStringLiteral("dos")});
    ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
    ASSERT_TRUE(first.waitForReadyRead(30000)) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(second.waitForReadyRead(30000)) << second.readAllStandardError().toStdString();
    QThread::msleep(300);
    ::kill(pid_t(first.processId()), SIGKILL);
    QThread::msleep(200);
    ::kill(pid_t(second.processId()), SIGKILL);
    first.waitForFinished();
    second.waitForFinished();

    KeyValueStore store(temp.storePath());
    for (const QString& name : {QStringLiteral("uno"), QStringLiteral("dos")}) {
        int versionA = 0, versionB = 0;
        ASSERT_TRUE(isCompleteVersion(*store.text(name + QStringLiteral("_a")), &versionA)) << name.toStdString();
        ASSERT_TRUE(isCompleteVersion(*store.text(name + QStringLiteral("_b")), &versionB)) << name.toStdString();
        EXPECT_EQ(versionA, versionB) << "a batch was applied in part";
        EXPECT_GE(versionA, 3);
    }
    int shared = 0;
    EXPECT_TRUE(isCompleteVersion(*store.text(QStringLiteral("shared")), &shared));
}

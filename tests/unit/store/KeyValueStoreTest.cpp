#include "KeyValueStore.h"
#include "TempStore.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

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

    EXPECT_EQ(store.keys(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("vacío"),
                                         QStringLiteral("zeta"), QStringLiteral("ámbito")}));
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
    EXPECT_THROW(impatient.write(WriteBatch().setInt(QStringLiteral("d"), 4).remove(QStringLiteral("c"))),
                 StoreError);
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
    EXPECT_NE(store.revision(QStringLiteral("a")), a2)
        << "a write by another connection invalidates everything";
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

// Two processes rewrite large values of the same file and are killed while writing, at random
// versions, several times over. Every value left behind must be one complete version, and values
// written in one batch must agree.
TEST(KeyValueStore, KilledWritersLeaveOnlyCompleteValues) {
    test::TempStore temp;
    temp.close();
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> killAt(1, 6);

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess writers[2];
        const QString names[2] = {QStringLiteral("uno"), QStringLiteral("dos")};
        for (int w = 0; w < 2; ++w) {
            writers[w].start(QStringLiteral(STORE_WRITER_PATH), {temp.storePath(), names[w]});
            ASSERT_TRUE(writers[w].waitForStarted());
        }
        // Each writer is killed as soon as it announces the version it was picked to die in.
        for (QProcess& writer : writers) {
            const QByteArray target = QByteArray::number(killAt(random));
            QByteArray line;
            while (line != target) {
                if (!writer.canReadLine()) {
                    ASSERT_TRUE(writer.waitForReadyRead(30000))
                        << writer.readAllStandardError().toStdString();
                }
                line = writer.readLine().trimmed();
            }
            ::kill(pid_t(writer.processId()), SIGKILL);
            writer.waitForFinished();
        }

        KeyValueStore store(temp.storePath());
        for (const QString& key : store.keys()) {
            int version = 0;
            EXPECT_TRUE(isCompleteVersion(*store.text(key), &version)) << key.toStdString();
        }
        for (const QString& name : names) {
            int versionA = 0, versionB = 0;
            if (!store.contains(name + QStringLiteral("_a")))
                continue; // killed in its very first write
            ASSERT_TRUE(isCompleteVersion(*store.text(name + QStringLiteral("_a")), &versionA));
            ASSERT_TRUE(isCompleteVersion(*store.text(name + QStringLiteral("_b")), &versionB));
            EXPECT_EQ(versionA, versionB) << "a batch was applied in part";
        }
    }
}

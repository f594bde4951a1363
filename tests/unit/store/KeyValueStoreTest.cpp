#include "KeyValueStore.h"
#include "LocalAsistenciaRepository.h"
#include "StoreWriterVersions.h"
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
    if (colon <= 0)
        return false;
    bool ok = false;
    *version = text.left(colon).toInt(&ok);
    return ok && text == test::versionText(*version);
}

QByteArrayList jsonOf(const QList<Asistencia>& marks) {
    QByteArrayList texts;
    for (const Asistencia& mark : marks)
        texts.append(mark.toJson());
    return texts;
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

// Two processes save roll calls and large values into the same file and are killed while writing,
// at random versions, several times over. Every record and value left behind must be one complete
// version, writes of one batch must agree, and no save that had returned may be lost.
TEST(KeyValueStore, KilledWritersLeaveOnlyCompleteVersionsAndLoseNoAcknowledgedSave) {
    test::TempStore temp;
    temp.close();
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> killAt(1, 6);
    std::uniform_int_distribution<int> killStage(0, 1);

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess writers[2];
        // Names of their own each round, so each round's checks see only its own writes.
        const QString names[2] = {QStringLiteral("uno") + QString::number(round),
                                  QStringLiteral("dos") + QString::number(round)};
        int acknowledged[2] = {0, 0};
        for (int w = 0; w < 2; ++w) {
            writers[w].start(QStringLiteral(STORE_WRITER_PATH), {temp.storePath(), names[w]});
            ASSERT_TRUE(writers[w].waitForStarted());
        }
        // Each writer is killed as soon as it announces the start of the version it was picked to die
        // in, or its end, so kills land inside the roll call's write and inside the values' batch.
        for (int w = 0; w < 2; ++w) {
            const int version = killAt(random);
            const QByteArray target = (killStage(random) ? "ack " : "w ") + QByteArray::number(version);
            QByteArray line;
            while (line != target) {
                if (!writers[w].canReadLine()) {
                    ASSERT_TRUE(writers[w].waitForReadyRead(30000))
                        << writers[w].readAllStandardError().toStdString();
                }
                line = writers[w].readLine().trimmed();
                if (line.startsWith("ack "))
                    acknowledged[w] = line.mid(4).toInt();
            }
            ::kill(pid_t(writers[w].processId()), SIGKILL);
            writers[w].waitForFinished();
        }

        KeyValueStore store(temp.storePath());
        for (const QString& key : store.keys()) {
            if (key == QStringLiteral("asistencias"))
                continue;
            int version = 0;
            EXPECT_TRUE(isCompleteVersion(*store.text(key), &version)) << key.toStdString();
        }
        const LocalAsistenciaRepository marks(store);
        for (int w = 0; w < 2; ++w) {
            const QString& name = names[w];
            const QList<Asistencia> stored = marks.getAsistenciasPorGrupoMes(name, 2025, 9);
            if (stored.isEmpty()) {
                EXPECT_EQ(acknowledged[w], 0) << name.toStdString() << ": an acknowledged roll call was lost";
                continue; // killed in its very first write
            }
            // The roll call holds one version in whole (a writer runs on while its announcements wait to
            // be read, so it may be later than the last one read).
            const QString firstStudent = stored.first().alumnoId();
            const int version = firstStudent.mid(firstStudent.indexOf(QStringLiteral("-v")) + 2).toInt();
            EXPECT_EQ(jsonOf(stored.mid(0, 45)), jsonOf(test::rollCall(name, version).mid(0, 45)))
                << "a roll call was written in part";
            ASSERT_GE(version, acknowledged[w])
                << name.toStdString() << ": an acknowledged roll call was lost";
            QStringList added;
            for (const Asistencia& mark : stored.mid(45))
                added.append(mark.id());
            QStringList expectedAdded;
            for (int v = 1; v <= version; ++v)
                expectedAdded.append(name + QStringLiteral("-n") + QString::number(v));
            EXPECT_EQ(added, expectedAdded) << "marks added by other versions than those kept";

            int versionA = 0, versionB = 0;
            if (!store.contains(name + QStringLiteral("_a"))) {
                EXPECT_EQ(acknowledged[w], 0);
                continue;
            }
            ASSERT_TRUE(isCompleteVersion(*store.text(name + QStringLiteral("_a")), &versionA));
            ASSERT_TRUE(isCompleteVersion(*store.text(name + QStringLiteral("_b")), &versionB));
            EXPECT_EQ(versionA, versionB) << "a batch was applied in part";
            EXPECT_GE(versionA, acknowledged[w]) << "an acknowledged batch was lost";
        }
    }
}

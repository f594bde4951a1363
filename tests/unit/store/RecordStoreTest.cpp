// Record documents kept as rows: what readers of whole documents see, what repositories find, and the
// conversion of a file written with every document as one text.
#include "Diagnostics.h"
#include "FileSizeLimit.h"
#include "JsonReader.h"
#include "KeyValueStore.h"
#include "LocalAlumnoRepository.h"
#include "LocalCalificacionRepository.h"
#include "LocalGrupoRepository.h"
#include "TempStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sqlite3.h>

using namespace tavoru;

namespace {

const QString kAsistencias = QStringLiteral("asistencias");

// Builds one attendance record with a fixed member order and no spaces. Tests compare stored text
// byte for byte, so changing a member or its order here changes what they expect. For example, i =
// 3 gives the id "m3"; the student and the state are the same in every mark.
QByteArray mark(int i, const char* grupo, const char* fecha) {
    return QByteArray(R"({"id":"m)") + QByteArray::number(i) + R"(","grupoId":")" + grupo +
           R"(","alumnoId":"a1","fecha":")" + fecha + R"(","estado":"falta"})";
}

// Keeps the order in which the store returned the rows, so comparing the result checks the order
// of a query as well as which rows it found.
QList<qint64> positionsOf(const QList<StoredRecord>& rows) {
    QList<qint64> positions;
    for (const StoredRecord& row : rows)
        positions.append(row.position);
    return positions;
}

// Runs one statement on the file through a connection of its own; the first column of the first row.
QByteArray sqlValue(const QString& path, const char* sql) {
    // Being a separate connection, it sees what is committed in the file and nothing of a
    // transaction still open in the store under test.
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    // Stays empty when the statement gives no row, as DROP TABLE does, and when the first column
    // is NULL. A caller expecting an empty result therefore cannot tell these cases apart.
    QByteArray result;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // prepared statement remains.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// A file as the document layout wrote it: one `kv` row of type 0 (text) per document.
void writeDocumentLayout(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& documents) {
    sqlite3* db = nullptr;
    // An ASSERT in a helper ends the helper alone; the calling test goes on and the failure is
    // recorded.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The page size comes first because it cannot change once the file is in WAL mode. Nothing
    // sets user_version, which leaves it at SQLite's default of 0, the number the conversion tests
    // read as the old layout.
    sqlite3_exec(
        db,
        "PRAGMA page_size=65536; PRAGMA journal_mode=WAL; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, "
        "type INTEGER NOT NULL, value)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kv VALUES (?1, 0, ?2)", -1, &insert, nullptr);
    for (const auto& [key, text] : documents) {
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying them. That holds here
        // because `documents` outlives every step of the loop.
        sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // Without the reset, binding the next document to the statement just stepped would be
        // refused.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Closing the last connection moves the journal into the main file, so the tests start from a
    // complete database file whose size already includes the documents.
    sqlite3_close(db);
}

// Large documents, so that converting them takes a while.
QList<std::pair<QByteArray, QByteArray>> largeDocuments() {
    // Each mark takes about 84 bytes, so the list comes to roughly 5 MB. It is written without
    // spaces between elements because the store drops those, and the tests expect this exact text
    // back after conversion.
    QByteArray marks = "[";
    for (int i = 0; i < 60000; ++i) {
        if (i > 0)
            marks += ',';
        // Odd numbers go to g1 and even ones to g2; multiples of three fall in October and the
        // rest in September. Mark 6, for instance, is g2 on 2025-10-02.
        marks += mark(i, i % 2 ? "g1" : "g2", i % 3 ? "2025-09-01" : "2025-10-02");
    }
    marks += ']';
    // One document for each path through the conversion: a list that becomes rows, a plain value,
    // and a record key whose text is not a list and has to stay as it came.
    return {{"asistencias", marks}, {"maestro_nombres", "Ana"}, {"grupos", "esto no es JSON"}};
}

} // namespace

TEST(RecordStore, DocumentsReadBackExactlyAndTheirRowsAreFoundByColumn) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    // Space between elements is not kept; every record's own text is, byte for byte.
    const QByteArray written =
        "[ " + mark(1, "g1", "2025-09-01") + " ,\n" + mark(2, "g2", "2025-09-01") + "," +
        R"({ "id" : "m3", "grupoId":"g1","alumnoId":"a2","fecha":"2025-09-30T23:00:00.000","extra":[1,"]"]})" +
        "," + mark(4, "g1", "2025-10-01") + "]";
    // The third record is the hard one to split: it has spaces inside, a nested array and a
    // closing bracket within a string. Cutting at the first bracket or comma would break it.
    store.setDocumentText(kAsistencias, written);
    const QByteArray compact =
        "[" + mark(1, "g1", "2025-09-01") + "," + mark(2, "g2", "2025-09-01") + "," +
        R"({ "id" : "m3", "grupoId":"g1","alumnoId":"a2","fecha":"2025-09-30T23:00:00.000","extra":[1,"]"]})" +
        "," + mark(4, "g1", "2025-10-01") + "]";
    EXPECT_EQ(store.documentText(kAsistencias), compact);
    EXPECT_EQ(store.content(kAsistencias), KeyContent::Records);
    EXPECT_TRUE(store.keys().contains(kAsistencias));

    // Both ends of the range count. Position 0 is on the first day and position 2 on the last, at
    // 23:00; position 1 is in another group and position 3 falls on 1 October.
    const auto september = store.records(
        kAsistencias,
        RecordQuery::ofGrupo(QStringLiteral("g1")).between(QDate(2025, 9, 1), QDate(2025, 9, 30)));
    EXPECT_EQ(positionsOf(september), (QList<qint64>{0, 2})) << "the day of the mark, not of the instant";
    // The ids are asked for as m4, m2 but the rows come back in list order, positions 1 and 3.
    EXPECT_EQ(positionsOf(store.records(kAsistencias,
                                        RecordQuery::withIds({QStringLiteral("m4"), QStringLiteral("m2")}))),
              (QList<qint64>{1, 3}));
    EXPECT_EQ(positionsOf(store.records(kAsistencias, RecordQuery::slice(1, 2))), (QList<qint64>{1, 2}));

    // Writing the document again rewrites only what differs and keeps each record's place.
    store.setDocumentText(kAsistencias,
                          "[" + mark(1, "g1", "2025-09-01") + "," + mark(9, "g2", "2025-09-02") + "]");
    // The list went from four records to two, so the rows at positions 2 and 3 must be gone, not
    // left behind the shorter list.
    EXPECT_EQ(positionsOf(store.records(kAsistencias)), (QList<qint64>{0, 1}));
    EXPECT_EQ(store.records(kAsistencias).at(1).json, mark(9, "g2", "2025-09-02"));
    store.write(WriteBatch().appendRecord(kAsistencias, mark(10, "g1", "2025-09-03")));
    EXPECT_EQ(store.documentText(kAsistencias), "[" + mark(1, "g1", "2025-09-01") + "," +
                                                    mark(9, "g2", "2025-09-02") + "," +
                                                    mark(10, "g1", "2025-09-03") + "]");

    // An empty list is a document of its own, and traits keep one document per group.
    const QString traits = QStringLiteral("rasgos_evaluacion_g1");
    // With no rows to show that it exists, an empty list must still be told apart from a missing
    // key, both when read alone and among the document entries.
    store.setDocumentText(traits, "[]");
    EXPECT_EQ(store.documentText(traits), QByteArray("[]"));
    EXPECT_EQ(store.content(traits), KeyContent::Records);
    const auto entries = store.documentEntries();
    // An ASSERT, because the lines below index both entries. They come in key order, attendance
    // before traits.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).first, kAsistencias);
    EXPECT_EQ(std::get<QByteArray>(entries.at(1).second), QByteArray("[]"));
}

TEST(RecordStore, TextThatIsNoListOfRecordsStaysAsItCameAndRemovalLeavesNoRows) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    for (const QByteArray& text :
         {QByteArray("no es JSON"), QByteArray(R"({"no es":"una lista"})"), QByteArray()}) {
        // Each pass starts again from a list with one row, so the count of zero further down
        // proves that this row was removed and not that none was ever written.
        store.setDocumentText(kAsistencias, "[" + mark(1, "g1", "2025-09-01") + "]");
        store.setDocumentText(kAsistencias, text);
        EXPECT_EQ(store.content(kAsistencias), KeyContent::Value);
        EXPECT_EQ(store.documentText(kAsistencias), text);
        EXPECT_TRUE(store.records(kAsistencias).isEmpty());
        EXPECT_EQ(sqlValue(temp.storePath(), "SELECT count(*) FROM asistencias"), QByteArray("0"))
            << "the rows of the list it replaced are gone";
    }
    // A record is never written over text its reader has not set aside.
    EXPECT_THROW(store.write(WriteBatch().putRecord(kAsistencias, 0, mark(1, "g1", "2025-09-01"))),
                 StoreError);
    // The last pass of the loop left an empty text under the key. It still counts as text in the
    // way, and the refused write must not have replaced it.
    EXPECT_EQ(store.documentText(kAsistencias), QByteArray());
    // The key is freed so that the next write can fail for one reason only: its record has an id
    // and lacks the other required fields.
    store.remove(kAsistencias);
    // Nor a record that would not read back.
    EXPECT_THROW(store.write(WriteBatch().putRecord(kAsistencias, 0, R"({"id":"m1"})")), StoreError);
    // The refused write must not leave an empty document behind, since the key was absent before
    // it.
    EXPECT_FALSE(store.contains(kAsistencias));

    store.setDocumentText(kAsistencias, "[" + mark(1, "g1", "2025-09-01") + "]");
    store.remove(kAsistencias);
    EXPECT_EQ(sqlValue(temp.storePath(), "SELECT count(*) FROM asistencias"), QByteArray("0"));
    // A second kind of record, to check that clearing the whole store empties the record tables as
    // well as the plain values.
    store.setDocumentText(
        QStringLiteral("alumnos"),
        R"([{"id":"a1","grupoId":"g1","apellidoPaterno":"Paz","nombres":"Ana","genero":"Femenino"}])");
    store.write(WriteBatch().clearAll());
    EXPECT_EQ(sqlValue(temp.storePath(), "SELECT count(*) FROM alumnos"), QByteArray("0"));
}

namespace {

QByteArray alumno(int i) {
    return QByteArray(R"({"id":"a)") + QByteArray::number(i) +
           R"(","grupoId":"g1","apellidoPaterno":"Paz","nombres":"Ana","genero":"Femenino","edad":12})";
}

// What the text of `key` set aside under part `part` holds, or nothing.
std::optional<QByteArray> setAsideText(const KeyValueStore& store, const QString& key, const QString& part) {
    // A set-aside key starts with the document key and ".unreadable." and ends with a dot and the
    // part; what lies between is not compared. The dot before the part matters: without it, part
    // "2" would also match a key ending in ".12".
    for (const QString& stored : store.keys()) {
        if (stored.startsWith(key + QStringLiteral(".unreadable.")) &&
            stored.endsWith(QLatin1Char('.') + part))
            return store.text(stored);
    }
    return std::nullopt;
}

} // namespace

TEST(RecordStore, PlainValuesAndRecordsAreKeptApartAndOnlyTheDocumentViewJoinsThem) {
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    // This kind keeps one document for the whole store, so its key needs no argument; traits take
    // the group, as in documentKey("g1") below.
    const QString kAlumnos = recordkinds::alumnos().documentKey();
    const QString kNombres = QStringLiteral("maestro_nombres");
    store.setDocumentText(kAlumnos, "[" + alumno(1) + "]");
    store.setString(kNombres, QStringLiteral("Ana"));

    // A record document is no plain value, and a record key takes none: a list written as a value
    // would skip the check of its records.
    EXPECT_FALSE(store.value(kAlumnos).has_value());
    EXPECT_FALSE(store.text(kAlumnos).has_value());
    EXPECT_THROW(store.setText(kAlumnos, "[]"), StoreError);
    EXPECT_THROW(store.setBool(recordkinds::rasgos().documentKey(QStringLiteral("g1")), true), StoreError);
    // The two directions differ: reading records from a plain key just finds none, while writing
    // records to it is refused.
    EXPECT_TRUE(store.records(kNombres).isEmpty());
    EXPECT_THROW(store.write(WriteBatch().replaceRecords(kNombres, {alumno(2)})), StoreError);
    // The document view shows both.
    EXPECT_EQ(store.documentText(kAlumnos), "[" + alumno(1) + "]");
    EXPECT_EQ(store.documentText(kNombres), QByteArray("Ana"));

    // A whole list of records replaces the document; every one must read, or nothing changes.
    store.write(WriteBatch().replaceRecords(kAlumnos, {alumno(2), alumno(1)}));
    // The order of the given list becomes the order of the document, so student 2 now comes before
    // student 1.
    EXPECT_EQ(store.documentText(kAlumnos), "[" + alumno(2) + "," + alumno(1) + "]");
    // The first record is good and the second lacks required fields. Unlike setDocumentText, which
    // sets a bad record aside and keeps the rest, replaceRecords refuses the whole batch, so not
    // even student 3 is stored.
    EXPECT_THROW(store.write(WriteBatch().replaceRecords(kAlumnos, {alumno(3), R"({"id":"a4"})"})),
                 StoreError);
    EXPECT_EQ(store.documentText(kAlumnos), "[" + alumno(2) + "," + alumno(1) + "]");
    EXPECT_EQ(store.keys(), (QStringList{kAlumnos, kNombres})) << "nothing was set aside";
}

TEST(RecordStore, ARecordThatDoesNotReadIsSetAsideAloneAndTheOthersKeepTheirOrder) {
    const QString kAlumnos = QStringLiteral("alumnos");
    // Complete in every field, with an age given as text where `alumno` writes a number, so the
    // type is the only thing that can make it unreadable.
    const QByteArray wrongType =
        R"({"id":"x","grupoId":"g1","apellidoPaterno":"Paz","nombres":"Ana","genero":"Femenino","edad":"doce"})";
    struct Case {
        const char* name;
        qsizetype at; // place of the bad record in the list as written
        QByteArray bad;
    };
    // The places cover both ends and the middle of a list of five, where an error in numbering the
    // remaining rows would show in different ways.
    const Case cases[] = {
        {"first, a wrong type", 0, wrongType},
        {"in the middle, not an object", 2, "5"},
        {"last, a required field missing", 4, R"({"id":"y","grupoId":"g1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempStore temp;
        KeyValueStore& store = temp.store();
        // Written over a readable list, as a download replaces one.
        store.setDocumentText(kAlumnos, "[" + alumno(9) + "]");
        QList<QByteArray> good;
        QByteArray text("[");
        for (qsizetype i = 0; i < 5; ++i) {
            // The bad element takes the place of a student and is not added to them. With the bad
            // one at 2, the good ones are a0, a1, a3 and a4.
            const QByteArray element = i == c.at ? c.bad : alumno(int(i));
            if (i != c.at)
                good.append(element);
            text += (i ? "," : "") + element;
        }
        QStringList warnings;
        setWarningSink([&warnings](const QString& warning) { warnings.append(warning); });
        store.setDocumentText(kAlumnos, text + "]");
        // The sink holds a reference to `warnings`, a local of this pass, so it must be removed
        // before the pass ends or a later warning would write to a destroyed list.
        setWarningSink({});

        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().contains(QStringLiteral("(posición %1)").arg(c.at)))
            << warnings.first().toStdString();
        EXPECT_EQ(store.content(kAlumnos), KeyContent::Records);
        const QList<StoredRecord> rows = store.records(kAlumnos);
        QList<QByteArray> texts;
        for (const StoredRecord& row : rows)
            texts.append(row.json);
        EXPECT_EQ(texts, good);
        // The rows close up over the gap: with the bad record at 2, a3 moves to position 2 and a4
        // to position 3. The warning and the set-aside key keep the place in the list as written.
        EXPECT_EQ(positionsOf(rows), (QList<qint64>{0, 1, 2, 3}));
        EXPECT_EQ(setAsideText(store, kAlumnos, QString::number(c.at)), c.bad);
        EXPECT_EQ(LocalAlumnoRepository(store).getAlumnos(QStringLiteral("g1")).size(), 4);
    }
}

// A file written by the version that kept every document as one text.
TEST(StoreConversion, AFileOfTheDocumentLayoutShowsTheSameDocumentsAfterConversion) {
    test::TempStore temp;
    temp.close();
    // QFile::copy does not overwrite, so the store file that TempStore made has to go first.
    QFile::remove(temp.storePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVORU_STORE_FIXTURES "/documentos-v1.sqlite"), temp.storePath()));
    // The copy takes over the fixture's permissions, which may be read-only, and the conversion
    // has to write to the file.
    QFile::setPermissions(temp.storePath(), QFile::ReadOwner | QFile::WriteOwner);
    QFile listing(QStringLiteral(TAVORU_STORE_FIXTURES "/documentos-v1.keys.txt"));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    const QList<QByteArray> blocks = listing.readAll().split('\n');
    // The listing has two blocks parted by a blank line: the expected keys, one per line, then
    // lines with a key, a space and the SHA-256 of its document in hex.
    const qsizetype blank = blocks.indexOf(QByteArray());
    QStringList keys;
    for (const QByteArray& key : blocks.mid(0, blank))
        keys.append(QString::fromUtf8(key));

    KeyValueStore store(temp.storePath());
    EXPECT_EQ(store.keys(), keys);
    int documents = 0;
    for (const QByteArray& line : blocks.mid(blank + 1)) {
        if (line.isEmpty())
            continue;
        const QString key = QString::fromUtf8(line.left(line.indexOf(' ')));
        SCOPED_TRACE(key.toStdString());
        // `tavoru-cli store get` prints the document and a line end.
        const QByteArray shown = *store.documentText(key) + '\n';
        EXPECT_EQ(QCryptographicHash::hash(shown, QCryptographicHash::Sha256).toHex(),
                  line.mid(line.indexOf(' ') + 1));
        ++documents;
    }
    // Guards the loop above: a cut or badly split listing would otherwise pass with few documents
    // compared, or none.
    EXPECT_EQ(documents, 10);
    // Its records are rows now; the unreadable traits of one group stay as they were, for their reader.
    EXPECT_EQ(store.content(QStringLiteral("rasgos_evaluacion_9c454ec6-b831-40bf-a8de-361a1ef65ffc")),
              KeyContent::Value);
    EXPECT_EQ(sqlValue(temp.storePath(), "SELECT count(*) FROM kv WHERE type = 0 AND key IN ('alumnos', "
                                         "'asistencias', 'grupos', 'calificaciones_data')"),
              QByteArray("0"));
    const QByteArray grades = *store.documentText(QStringLiteral("calificaciones_data"));
    // The rows in the table are counted through SQL and compared with the elements of the
    // document, so a grade lost or doubled between the two shows up.
    EXPECT_EQ(sqlValue(temp.storePath(), "SELECT count(*) FROM calificaciones").toULongLong(),
              JsonDocument::parse(grades).arraySize());
    qsizetype students = 0;
    for (const Grupo& grupo : LocalGrupoRepository(store).getAllGruposActive())
        students += LocalAlumnoRepository(store).getAlumnos(grupo.id()).size();
    EXPECT_GT(students, 3) << "the repositories read the converted records";
}

TEST(StoreConversion, AFailedConversionLeavesTheFileAsItWasAndSaysWhy) {
    test::TempStore temp;
    temp.close();
    QFile::remove(temp.storePath());
    const auto documents = largeDocuments();
    writeDocumentLayout(temp.storePath(), documents);
    {
        // Leaves the file 64 KiB to grow, far less than the rows of a list of about 5 MB need, so
        // the conversion has to fail partway. The limit lives in the inner block alone; the
        // opening at the end of the test runs without it.
        const test::FileSizeLimit full(QFileInfo(temp.storePath()).size() + 64 * 1024);
        try {
            KeyValueStore store(temp.storePath());
            FAIL() << "the conversion could not have been written";
        } catch (const StoreError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what())
                            .startsWith(QStringLiteral("No se pudieron convertir los registros al nuevo "
                                                       "formato del almacén; se dejó como estaba.")))
                << error.what();
            // SQLite's English ("disk I/O error", "database or disk is full") is for the log only.
            EXPECT_TRUE(QString::fromUtf8(error.what())
                            .endsWith(QStringLiteral(": no hay espacio suficiente en el disco.")))
                << error.what();
        }
    }
    // Three signs that everything was undone: the old layout number, the old text intact, and no
    // table for the records. The table counts too, because SQLite rolls back CREATE TABLE with the
    // rest of the transaction.
    EXPECT_EQ(sqlValue(temp.storePath(), "PRAGMA user_version"), QByteArray("0"));
    EXPECT_EQ(sqlValue(temp.storePath(), "SELECT value FROM kv WHERE key = 'asistencias' AND type = 0"),
              documents.at(0).second);
    EXPECT_EQ(sqlValue(temp.storePath(), "SELECT count(*) FROM sqlite_master WHERE name = 'asistencias'"),
              QByteArray("0"));

    // The failure must not be final: with room to grow, opening the same file again succeeds and
    // shows the same text.
    KeyValueStore store(temp.storePath());
    EXPECT_EQ(store.documentText(kAsistencias), documents.at(0).second);
}

// The conversion is killed at several points while it runs: each time, the file holds either the
// old layout or the new one, and shows the same documents once opened.
TEST(StoreConversion, AKilledConversionLeavesTheOldOrTheNewLayoutNeverAMix) {
    test::TempStore temp;
    temp.close();
    const auto documents = largeDocuments();
    const QString wal = temp.storePath() + QStringLiteral("-wal");
    // The size of the journal tells how far the conversion has got. With -1 the process is killed
    // without waiting for the journal, with 0 once the journal has any content, and the larger
    // sizes aim at later moments of the writing.
    for (const qint64 walBytes : {-1LL, 0LL, 2LL * 1024 * 1024, 6LL * 1024 * 1024}) {
        SCOPED_TRACE("killed with a journal past " + std::to_string(walBytes) + " bytes");
        // The pattern also takes the journal and shared-memory files that a killed process leaves;
        // an old journal must not meet the new database of the next pass.
        for (const QString& file : QDir(temp.dir()).entryList({QStringLiteral("tavoru.sqlite*")}))
            QFile::remove(temp.dir() + QLatin1Char('/') + file);
        writeDocumentLayout(temp.storePath(), documents);

        QProcess opener;
        opener.start(QStringLiteral(STORE_WRITER_PATH), {temp.storePath(), QStringLiteral("--abrir")});
        ASSERT_TRUE(opener.waitForReadyRead(30000));
        // Reading this line shows that the child process is running before the wait on the journal
        // begins.
        ASSERT_EQ(opener.readLine().trimmed(), QByteArray("abriendo"));
        QElapsedTimer deadline;
        deadline.start();
        // waitForFinished(1) serves as a pause of one millisecond that also updates the process
        // state. The loop ends at the wanted size, when the process finishes by itself, or after
        // 30 seconds.
        while (walBytes >= 0 && QFileInfo(wal).size() <= walBytes && opener.state() == QProcess::Running &&
               deadline.elapsed() < 30000)
            opener.waitForFinished(1);
        ::kill(pid_t(opener.processId()), SIGKILL);
        // Waits until the process is really gone, and its file locks with it, before the file is
        // read.
        opener.waitForFinished();

        // Opening the file makes SQLite recover the journal: what was committed counts and an
        // unfinished transaction is ignored. The layout number and the old row must therefore
        // agree, as they change in the same transaction.
        const QByteArray layout = sqlValue(temp.storePath(), "PRAGMA user_version");
        const QByteArray oldDocuments =
            sqlValue(temp.storePath(), "SELECT count(*) FROM kv WHERE type = 0 AND key = 'asistencias'");
        EXPECT_TRUE((layout == "0" && oldDocuments == "1") || (layout == "3" && oldDocuments == "0"))
            << "layout " << layout.constData() << " with " << oldDocuments.constData() << " old documents";
        // Opening a file still in the old layout converts it now; one already converted is read as
        // it is. The documents must look the same in both cases.
        KeyValueStore store(temp.storePath());
        for (const auto& [key, text] : documents)
            EXPECT_EQ(store.documentText(QString::fromUtf8(key)), text) << key.constData();
    }
}

// A kind added to the list after a file was written: opening the file makes its table and indexes,
// with no new layout version.
TEST(StoreLayout, AKindWithoutItsTableInAnExistingFileGetsItWhenOpened) {
    test::TempStore temp;
    const QByteArray marks = "[" + mark(1, "g1", "2025-09-01") + "]";
    temp.store().setDocumentText(kAsistencias, marks);
    temp.close();
    // tbl_name gives the table and its indexes together, and the inner ORDER BY fixes the order in
    // which the names are joined.
    const char* const tablesOfGrades =
        "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE tbl_name = 'calificaciones' "
        "ORDER BY name)";
    // Dropping a table drops its indexes too. The store was closed first, so it has to find the
    // change when it opens the file.
    sqlValue(temp.storePath(), "DROP TABLE calificaciones");
    ASSERT_EQ(sqlValue(temp.storePath(), tablesOfGrades), QByteArray());
    // The number already marks the current layout, so a conversion started by an old number cannot
    // be what brings the table back.
    ASSERT_EQ(sqlValue(temp.storePath(), "PRAGMA user_version"), QByteArray("3"));

    KeyValueStore store(temp.storePath());
    EXPECT_EQ(sqlValue(temp.storePath(), tablesOfGrades),
              QByteArray("calificaciones,calificaciones_filtro,calificaciones_id"));
    EXPECT_EQ(sqlValue(temp.storePath(), "PRAGMA user_version"), QByteArray("3"));
    const LocalCalificacionRepository grades(store);
    // Saving and reading through the repository shows that the new table works, beyond its name
    // being there.
    grades.saveCalificacion(
        Calificacion(QStringLiteral("k1"), QStringLiteral("e1"), QStringLiteral("a1"), 9.5));
    ASSERT_EQ(grades.getCalificacionesPorEvidencias({QStringLiteral("e1")}).size(), 1);
    EXPECT_EQ(grades.getCalificacionesPorEvidencias({QStringLiteral("e1")}).first().valor(), 9.5);
    EXPECT_EQ(store.documentText(kAsistencias), marks) << "the other kinds keep their records";
}

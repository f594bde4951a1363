/*
 * Checks how a key-value store is written to a JSON backup file and put back, both through the
 * service and through the command line. A shared fixture gives a temporary store and a directory
 * for files. The usual path is to fill the store, take a snapshot, run an operation and compare
 * the store with that snapshot, so a refused restore has to leave the content exactly as it was.
 * Refusals are expected as BackupError, with the Spanish message compared in full or by a telling
 * fragment. The command-line tests at the end reuse the fixture under another name and look at
 * exit code, output and error text.
 */
#include "BackupService.h"
#include "CliCommands.h"
#include "CliRun.h"
#include "Diagnostics.h"
#include "ServicesTestSupport.h"
#include "TempStore.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <sys/stat.h>

namespace tavoru {
namespace {

using test::readFile;

// A failed open ends only this helper: ASSERT_TRUE records a fatal failure and returns from here,
// while the calling test goes on. The file closes when it leaves scope, so the bytes are flushed
// before the caller reads the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ServicesBackup : public ::testing::Test {
protected:
    KeyValueStore& store() { return temp.store(); }
    // Names are decoded as UTF-8 because some tests use accented ones, such as "vacío.json" and
    // "tubería".
    QString path(const char* name) const { return temp.dir() + QLatin1Char('/') + QString::fromUtf8(name); }

    // Texts that a careless writer or reader would change.
    void fillWithOddValues() {
        // The array keeps its own length because the text holds a NUL in the middle. Passed as a
        // plain C string it would end after "nul"; sizeof minus one drops just the terminator that
        // the compiler adds.
        static const char kControls[] = "tab\tcr\rnul\0fin\x01\x1f";
        QByteArray huge;
        huge.reserve(3 * 1024 * 1024);
        // Grows the text until it reaches 3 MiB, and may pass that by the last piece. Numbers
        // divisible by 7 are followed by a quote, a backslash and a newline, the others by
        // multi-byte characters, so it starts with 0 and the three escapes, then 1ñ✅,2ñ✅, and so
        // on. Characters that need escaping or span several bytes thus fall at many different
        // offsets, where a reader working in chunks could split them.
        for (int i = 0; huge.size() < 3 * 1024 * 1024; ++i)
            huge.append(QByteArray::number(i)).append(i % 7 == 0 ? "\"\\\n" : "ñ✅,");
        // Some values are picked because a detour through another type would alter them. The grade
        // 9.50 keeps its last zero only if the document is carried as text, and the largest
        // qint64, 9223372036854775807, would round to 9223372036854775808 in a double.
        WriteBatch batch;
        batch
            .setDocumentText(
                QStringLiteral("alumnos"),
                "[{\"id\":\"a1\",\"grupoId\":\"g1\",\"apellidoPaterno\":\"Paz\",\"nombres\":\"José "
                "\\\"Pepe\\\"\",\"genero\":\"Masculino\",\"nota\":9.50}]")
            .setDocumentText(QStringLiteral("observaciones_trimestre"),
                             R"([{"id":"o1","alumnoId":"a1","grupoId":"g1","trimestre":2,)"
                             R"("texto":"Lee "en voz alta"
ñ 🎓","fechaModificacion":"2025-11-20T10:15:00.000",)"
                             R"("isDeleted":false}])")
            .setText(QStringLiteral("emoji 🎓"), "🧑‍🏫 \xF0\x9F\x8E\x89")
            .setText(QStringLiteral("controles"), QByteArray(kControls, sizeof kControls - 1))
            .setText(QStringLiteral("vacío"), "")
            .setText(QStringLiteral("enorme"), huge)
            .setBool(QStringLiteral("settings_auto_sync_enabled"), false)
            .setBool(QStringLiteral("verdad"), true)
            .setInt(QStringLiteral("mínimo"), std::numeric_limits<qint64>::min())
            .setInt(QStringLiteral("máximo"), std::numeric_limits<qint64>::max())
            .setInt(QStringLiteral("cero"), 0);
        store().write(batch);
    }

    test::TempStore temp;
};

// Compares whole bytes, so a change in field order, spacing or line breaks fails here even if the
// file could still be restored. The keys are written as notas, b, n and expected as b, n, notas:
// the output is sorted by key, not by order of writing.
TEST_F(ServicesBackup, FormatIsStable) {
    store().write(WriteBatch()
                      .setText(QStringLiteral("notas"), "[{\"id\":\"g\"}]")
                      .setBool(QStringLiteral("b"), true)
                      .setInt(QStringLiteral("n"), -7));
    // A fixed offset of -21600 seconds gives "-06:00" whatever time zone the machine is in, and
    // the 250 ms must appear as ".250".
    const QDateTime created(QDate(2025, 9, 1), QTime(10, 15, 0, 250), Qt::OffsetFromUTC, -6 * 3600);
    EXPECT_EQ(
        BackupService::serialize(store(), created),
        QByteArray(
            "{\"formato\":\"tavoru-respaldo\",\"version\":1,\"creado\":\"2025-09-01T10:15:00.250-06:00\","
            "\"claves\":[\n"
            "{\"clave\":\"b\",\"tipo\":\"booleano\",\"valor\":true},\n"
            "{\"clave\":\"n\",\"tipo\":\"entero\",\"valor\":-7},\n"
            "{\"clave\":\"notas\",\"tipo\":\"texto\",\"valor\":\"[{\\\"id\\\":\\\"g\\\"}]\"}\n"
            "]}\n"));
}

// Makes the full trip with the odd values: create, read the file with a second parser, change the
// store, restore. Both operations must report the number of keys.
TEST_F(ServicesBackup, RoundTripRestoresExactValuesAndTypesAndNothingElse) {
    fillWithOddValues();
    const auto before = test::snapshot(store());
    EXPECT_EQ(BackupService::createBackup(store(), path("respaldo.json")), int(before.size()));

    // An independent reader sees the same texts.
    const QJsonObject json = QJsonDocument::fromJson(readFile(path("respaldo.json"))).object();
    // Qt's own parser reads the file here. A mistake in escaping that the service made alike in
    // writing and reading would cancel out in the restore below, but not here.
    const QJsonArray keys = json.value(QStringLiteral("claves")).toArray();
    ASSERT_EQ(keys.size(), qsizetype(before.size()));
    for (const QJsonValue& entry : keys) {
        const QString key = entry[QStringLiteral("clave")].toString();
        // Booleans and integers are left to the snapshot comparison at the end, which also covers
        // their types. For texts, std::get throws if the store held another type under that key.
        if (entry[QStringLiteral("tipo")].toString() == QStringLiteral("texto")) {
            EXPECT_EQ(entry[QStringLiteral("valor")].toString().toUtf8(),
                      std::get<QByteArray>(before.at(key)))
                << key.toStdString();
        }
    }

    // Differs from the backup in four ways: another value under "alumnos", another type under
    // "cero", an additional key and a missing key. The snapshot can match again only if the
    // restore replaces the whole content instead of merging into it.
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("alumnos"), "[]")
                      .setString(QStringLiteral("cero"), QStringLiteral("0"))
                      .setBool(QStringLiteral("extra"), true)
                      .remove(QStringLiteral("enorme")));
    EXPECT_EQ(BackupService::restoreBackup(store(), path("respaldo.json")), int(before.size()));
    EXPECT_EQ(test::snapshot(store()), before);
}

// A backup with no entries is valid and means an empty store, so restoring it has to remove the
// key added in between rather than count as nothing to do.
TEST_F(ServicesBackup, EmptyBackupEmptiesTheStore) {
    ASSERT_EQ(BackupService::createBackup(store(), path("vacío.json")), 0);
    store().setDocumentText(QStringLiteral("grupos"), "[]");
    EXPECT_EQ(BackupService::restoreBackup(store(), path("vacío.json")), 0);
    EXPECT_TRUE(store().keys().isEmpty());
}

// Covers two causes of failure: content that cannot be encoded and a target that cannot be
// written. The old bytes "anterior" must survive the first one, so an existing backup is not lost
// to a failed new one.
TEST_F(ServicesBackup, CreateFailsWithoutTouchingAnExistingFile) {
    writeFile(path("respaldo.json"), "anterior");
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte, so JSON text cannot carry
    // this value unchanged.
    store().setText(QStringLiteral("roto"), "\xC3\x28"); // not UTF-8
    EXPECT_THROW(BackupService::createBackup(store(), path("respaldo.json")), BackupError);
    EXPECT_EQ(readFile(path("respaldo.json")), QByteArray("anterior"));

    // With the bad text gone, the second failure can come only from the missing folder.
    store().remove(QStringLiteral("roto"));
    EXPECT_THROW(BackupService::createBackup(store(), path("no-existe/respaldo.json")), BackupError);
}

// Runs a table of files that each break the format in some way. The expected fragment matters as
// much as the refusal: it shows that the intended rule caught the file and not an earlier one.
TEST_F(ServicesBackup, RestoreRefusesMalformedFilesAndLeavesTheStoreUntouched) {
    // Ends in a comma so that the list or further fields can be appended. One case takes the comma
    // off with chopped(1) and closes the object, which leaves a file without "claves".
    const QByteArray head =
        R"({"formato":"tavoru-respaldo","version":1,"creado":"2025-09-01T10:15:00.000-06:00",)";
    const QByteArray good = R"({"clave":"grupos","tipo":"texto","valor":"[]"})";
    // Wraps entries into an otherwise valid file, so whatever is refused lies in the entries. With
    // good + "," + good it yields two entries for "grupos", which the error reports as entries 1
    // and 2.
    const auto withEntries = [&](const QByteArray& entries) {
        return head + "\"claves\":[" + entries + "]}";
    };
    struct Case {
        QByteArray text;
        const char* message; // a fragment of the error
    };
    // Some rows fix the order and strictness of the checks. The file of version 2 also has an
    // object as "claves", yet the version message is expected, so the version is judged before the
    // list. The number 1.0 is refused both as version and as integer value although it equals 1,
    // so the spelling counts. 9223372036854775808 is one more than a qint64 can hold and must be
    // refused, not rounded or wrapped.
    const Case cases[] = {
        {"", "no contiene JSON válido"},
        {"{\"formato\":", "no contiene JSON válido"},
        {"{\"formato\":\"tavoru-respaldo\",\"x\":\"\xC3\x28\"}", "no es texto UTF-8 válido"},
        {"[]", "se esperaba un objeto JSON"},
        {R"({"version":1,"claves":[]})", "no es un respaldo de Tavoru"},
        {R"({"formato":"otro","version":1,"claves":[]})", "no es un respaldo de Tavoru"},
        {R"({"formato":"tavoru-respaldo","version":2,"claves":{}})",
         "La versión 2 del respaldo no es compatible"},
        {R"({"formato":"tavoru-respaldo","version":"1"})", "versión del respaldo"},
        {R"({"formato":"tavoru-respaldo","version":1.0})", "versión del respaldo"},
        {R"({"formato":"tavoru-respaldo","version":1,"claves":[]})",
         "Falta el campo \"creado\" en el respaldo"},
        {R"({"formato":"tavoru-respaldo","version":1,"creado":"ayer","claves":[]})", "\"creado\""},
        {head + R"("claves":[],"extra":1})", "Campo desconocido \"extra\" en el respaldo"},
        {head + R"("claves":[],"claves":[]})", "\"claves\" aparece más de una vez en el respaldo"},
        {head + R"("claves":{}})", "\"claves\" del respaldo no es una lista"},
        {head.chopped(1) + "}", "Falta el campo \"claves\""},
        {withEntries(good + ",[]"), "La entrada 2 de \"claves\" no es un objeto"},
        {withEntries(good + R"(,{"clave":"a","tipo":"texto"})"), "Falta el campo \"valor\" en la entrada 2"},
        {withEntries(R"({"clave":"a","tipo":"texto","valor":"","nota":1})"),
         "Campo desconocido \"nota\" en la entrada 1"},
        {withEntries(R"({"clave":"a","tipo":"texto","valor":"","valor":""})"),
         "aparece más de una vez en la entrada 1"},
        {withEntries(good + R"(,{"clave":"","tipo":"texto","valor":"x"})"),
         "La entrada 2 tiene una clave vacía"},
        {withEntries(R"({"clave":5,"tipo":"entero","valor":5})"), "La clave de la entrada 1 no es texto"},
        {withEntries(good + "," + good), "La clave \"grupos\" aparece más de una vez (entradas 1 y 2)"},
        {withEntries(R"({"clave":"a","tipo":"real","valor":1.5})"), "tiene un tipo no válido"},
        {withEntries(R"({"clave":"a","tipo":"texto","valor":1})"), "no corresponde a su tipo \"texto\""},
        {withEntries(R"({"clave":"a","tipo":"texto","valor":null})"), "no corresponde a su tipo \"texto\""},
        {withEntries(R"({"clave":"a","tipo":"booleano","valor":"true"})"),
         "no corresponde a su tipo \"booleano\""},
        {withEntries(R"({"clave":"a","tipo":"entero","valor":1.0})"), "no corresponde a su tipo \"entero\""},
        {withEntries(R"({"clave":"a","tipo":"entero","valor":9223372036854775808})"),
         "no corresponde a su tipo \"entero\""},
        {withEntries(R"({"clave":"a","tipo":"entero","valor":true})"), "no corresponde a su tipo \"entero\""},
    };

    // The store starts with content of its own; against an empty one, a restore that cleared it
    // before failing would go unnoticed.
    fillWithOddValues();
    const auto before = test::snapshot(store());
    for (const Case& c : cases) {
        // Names the failing row in the test output, cut to 160 bytes to keep it readable.
        SCOPED_TRACE(c.text.left(160).toStdString());
        writeFile(path("malo.json"), c.text);
        try {
            BackupService::restoreBackup(store(), path("malo.json"));
            // Reached only if the restore returned without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const BackupError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.what();
        }
        // Compared after each row, so a change to the store is reported with the file that caused
        // it.
        EXPECT_EQ(test::snapshot(store()), before);
    }
    EXPECT_THROW(BackupService::restoreBackup(store(), path("no-existe.json")), BackupError);
}

// One record that cannot be read makes the whole file unusable, even when the other records are
// fine. The message has to name the key, the position counted from 1 and the reason.
TEST_F(ServicesBackup, ARecordThatDoesNotReadRefusesTheWholeBackup) {
    // The age goes in as raw JSON, so the caller picks its type: 12 becomes a number, while "doce"
    // with its quotes becomes a string where an integer is required.
    const auto alumno = [](int i, const char* edad) {
        return QStringLiteral(R"({"id":"a%1","grupoId":"g1","apellidoPaterno":"Paz","nombres":"Ana",)"
                              R"("genero":"Femenino","edad":%2})")
            .arg(i)
            .arg(QString::fromUtf8(edad));
    };
    QStringList alumnos;
    // Twenty-five readable records come first, so the error must name position 26. A check that
    // sampled just the start of the list would miss it.
    for (int i = 1; i <= 25; ++i)
        alumnos.append(alumno(i, "12"));
    alumnos.append(alumno(26, "\"doce\""));
    const QString rasgo = QStringLiteral(
        R"({"id":"r1","grupoId":"g1","campoFormativo":"Lenguajes","nombre":"Examen","porcentaje":50})");
    struct Case {
        QString key;
        QString document;
        const char* message;
    };
    // Three kinds of damage: a field of the wrong type, a list element that is no object, and a
    // required field that is absent. The key "rasgos_evaluacion_g1" ends in a group id, so the
    // check must also reach keys that are not fixed names.
    const Case cases[] = {
        {QStringLiteral("alumnos"), QLatin1Char('[') + alumnos.join(QLatin1Char(',')) + QLatin1Char(']'),
         "El respaldo tiene un registro dañado en «alumnos», posición 26: campo \"edad\": no es entero"},
        {QStringLiteral("rasgos_evaluacion_g1"), QLatin1Char('[') + rasgo + QStringLiteral(",7]"),
         "El respaldo tiene un registro dañado en «rasgos_evaluacion_g1», posición 2: no es un objeto JSON"},
        {QStringLiteral("asistencias"), QStringLiteral(R"([{"id":"m1","grupoId":"g1","alumnoId":"a1"}])"),
         "El respaldo tiene un registro dañado en «asistencias», posición 1: campo \"fecha\": falta"},
    };
    fillWithOddValues();
    const auto before = test::snapshot(store());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Built as JSON objects so that the documents inside "valor" get their quotes escaped.
        // QJsonObject sorts its fields by name, so "claves" comes before "formato" in this file
        // and the reader cannot depend on their order.
        QJsonObject backup{{QStringLiteral("formato"), QStringLiteral("tavoru-respaldo")},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("creado"), QStringLiteral("2025-09-01T10:15:00.000-06:00")}};
        // A sound entry for "grupos" stands before the damaged one. A restore that wrote entry by
        // entry would have replaced "grupos" by the time it failed, and the snapshot would differ.
        backup.insert(QStringLiteral("claves"),
                      QJsonArray{QJsonObject{{QStringLiteral("clave"), QStringLiteral("grupos")},
                                             {QStringLiteral("tipo"), QStringLiteral("texto")},
                                             {QStringLiteral("valor"), QStringLiteral("[]")}},
                                 QJsonObject{{QStringLiteral("clave"), c.key},
                                             {QStringLiteral("tipo"), QStringLiteral("texto")},
                                             {QStringLiteral("valor"), c.document}}});
        writeFile(path("dañado.json"), QJsonDocument(backup).toJson());
        // Reading alone and restoring must refuse with the same message. The two lambdas have
        // different types, so both are wrapped in std::function to stand in one list.
        for (const auto& attempt :
             {std::function<void()>([&] { BackupService::readFile(path("dañado.json")); }),
              std::function<void()>([&] { BackupService::restoreBackup(store(), path("dañado.json")); })}) {
            try {
                attempt();
                ADD_FAILURE() << "accepted";
            } catch (const BackupError& error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            }
        }
        EXPECT_EQ(test::snapshot(store()), before);
    }
}

// The counterpart of the previous test: a list with a bad record is refused, but text that is no
// list at all passes through unchanged. One text is an object, the other is cut off after "id":.
TEST_F(ServicesBackup, TextUnderARecordKeyThatIsNoListRestoresAsItCame) {
    // What a store holds before its repository sets such text aside: a restore point of it restores.
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("alumnos"), R"({"no es":"una lista"})")
                      .setDocumentText(QStringLiteral("grupos"), "[{\"id\":")
                      .setInt(QStringLiteral("contador"), 2));
    // Stops the test if the store no longer classes this text as an ordinary value, since the
    // round trip below is about that state.
    ASSERT_EQ(store().content(QStringLiteral("alumnos")), KeyContent::Value);
    const auto before = test::snapshot(store());
    BackupService::createBackup(store(), path("punto.json"));
    // Emptied first, so the three keys found afterwards can come only from the file.
    store().write(WriteBatch().clearAll());
    EXPECT_EQ(BackupService::restoreBackup(store(), path("punto.json")), 3);
    EXPECT_EQ(test::snapshot(store()), before);
}

// The kind and size of the file have to be checked before its content is read. Opening a FIFO for
// reading waits until something writes to it, and /dev/zero has no end, so without the check this
// test would hang rather than fail.
TEST_F(ServicesBackup, OnlyARegularFileOfABackupsSizeIsRead) {
    const QString fifo = path("tubería");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = path("enorme.json");
    {
        // Sparse: as large as the cap allows and one byte more, without writing it.
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(BackupService::kMaxFileBytes + 1));
    }
    struct Case {
        QString file;
        QString message;
    };
    // Device, FIFO and directory share one reason, while the oversized and the missing file have
    // their own, so the user can tell what to do.
    const Case cases[] = {
        {QStringLiteral("/dev/zero"), QStringLiteral("no es un archivo común.")},
        {fifo, QStringLiteral("no es un archivo común.")},
        {temp.dir(), QStringLiteral("no es un archivo común.")},
        {large, QStringLiteral("pesa más de 256 MB")},
        {path("falta.json"), QStringLiteral("no existe o no se puede abrir.")},
    };
    fillWithOddValues();
    const auto before = test::snapshot(store());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            BackupService::restoreBackup(store(), c.file);
            ADD_FAILURE() << "read";
        } catch (const BackupError& error) {
            // The message opens with the path as it was given; the reason follows the colon and is
            // checked separately.
            EXPECT_TRUE(
                error.message().startsWith(QStringLiteral("No se pudo leer el respaldo %1: ").arg(c.file)))
                << error.what();
            EXPECT_TRUE(error.message().contains(c.message)) << error.what();
        }
        EXPECT_EQ(test::snapshot(store()), before);
    }
}

// Provokes a lock conflict between two connections to one file. The user sees a complete Spanish
// sentence, and the database's own wording goes to the warning log instead.
TEST_F(ServicesBackup, AStoreThatRefusesTheRestoreIsReportedInSpanishAlone) {
    writeFile(path("bueno.json"),
              R"({"formato":"tavoru-respaldo","version":1,"creado":"2025-09-01T10:15:00",)"
              R"("claves":[{"clave":"a","tipo":"entero","valor":3}]})");
    // Another connection holds the file's write lock, and this one does not wait for it.
    KeyValueStore impatient(temp.storePath(), 0);
    // The sink below holds a reference to this local list, so it is replaced with an empty one
    // before the test ends and the list is destroyed.
    QStringList logged;
    setWarningSink([&logged](const QString& warning) { logged.append(warning); });
    // The restore runs inside the builder because that is while store() holds the write lock. The
    // error is caught in here, so it does not pass through the outer write, and the empty batch
    // returned at the end adds no change of its own.
    store().writeBuilt([&] {
        try {
            BackupService::restoreBackup(impatient, path("bueno.json"));
            ADD_FAILURE() << "restored";
        } catch (const BackupError& error) {
            // Compared in full, so that no library text can be attached to the sentence.
            EXPECT_EQ(
                error.message(),
                QStringLiteral("No se pudo restaurar el respaldo: el almacén local no aceptó los cambios "
                               "(¿otro programa lo está usando?); no se cambió nada."));
        }
        return WriteBatch();
    });
    setWarningSink({});
    EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QStringLiteral("locked")))
        << "the library's own text goes to the log";
    EXPECT_FALSE(impatient.contains(QStringLiteral("a")));
}

// The three bytes EF BB BF before the opening brace must be skipped, not reported as invalid JSON.
// The date in this file has neither milliseconds nor offset, so that shorter form has to be
// accepted as well.
TEST_F(ServicesBackup, RestoreAcceptsAByteOrderMark) {
    writeFile(path("bom.json"), "\xEF\xBB\xBF"
                                R"({"formato":"tavoru-respaldo","version":1,"creado":"2025-09-01T10:15:00",)"
                                R"("claves":[{"clave":"a","tipo":"entero","valor":3}]})");
    EXPECT_EQ(BackupService::restoreBackup(store(), path("bom.json")), 1);
    EXPECT_EQ(store().integer(QStringLiteral("a")), 3);
}

// Works on contents built by hand, which lets it combine shapes that need not occur together in
// one file. Input that cannot be counted gives zero and does not throw.
TEST_F(ServicesBackup, SummaryCountsLiveSchoolsGroupsAndStudents) {
    BackupContents contents;
    contents.created = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    // Two schools count: c1 is marked false and c3 has no mark, while c2 is deleted. Two groups
    // count, since the string "true" and null are not the boolean. The last key shows that
    // "alumnos" must match as a whole name, not as a prefix.
    contents.entries = {
        {QStringLiteral("centros_trabajo"),
         QByteArray(R"([{"id":"c1","isDeleted":false},{"id":"c2","isDeleted":true},{"id":"c3"}])")},
        // Only a boolean true marks a deletion; anything that is not a record is not counted.
        {QStringLiteral("grupos"),
         QByteArray(R"([{"id":"g1","isDeleted":"true"},{"id":"g2","isDeleted":null},7,"g3",[]])")},
        {QStringLiteral("alumnos"), QByteArray(R"([{"id":"a1","isDeleted":true},{"id":"a2")")},
        {QStringLiteral("asistencias"), QByteArray(R"([{"id":"x"}])")},
        {QStringLiteral("alumnos_archivo"), QByteArray(R"([{"id":"y"}])")},
    };
    BackupSummary summary = BackupService::summarize(contents);
    EXPECT_EQ(summary.created, contents.created);
    EXPECT_EQ(summary.escuelas, 2);
    EXPECT_EQ(summary.grupos, 2);
    EXPECT_EQ(summary.alumnos, 0); // broken document

    // The second round gives an object in place of a list and a boolean in place of a text. The
    // good student list beside them must still yield 2, so one bad entry does not spoil the other
    // counts.
    contents.entries = {
        {QStringLiteral("centros_trabajo"), QByteArray(R"({"id":"c1"})")},
        {QStringLiteral("grupos"), true},
        {QStringLiteral("alumnos"), QByteArray(R"([{"id":"a1"},{"id":"a2","isDeleted":false}])")},
    };
    summary = BackupService::summarize(contents);
    EXPECT_EQ(summary.escuelas, 0); // not an array
    EXPECT_EQ(summary.grupos, 0);   // not a text
    EXPECT_EQ(summary.alumnos, 2);
}

// A file can be inspected without restoring it: date, entries and counts come from readFile alone.
// The 120 ms in the date must survive the trip through the file.
TEST_F(ServicesBackup, ReadFileGivesWhatRestoreWrites) {
    store().write(
        WriteBatch()
            .setDocumentText(
                QStringLiteral("alumnos"),
                R"([{"id":"a1","grupoId":"g1","apellidoPaterno":"Paz","nombres":"Ana","genero":"Femenino"}])")
            .setInt(QStringLiteral("contador"), 4));
    const QDateTime created(QDate(2026, 12, 1), QTime(9, 30, 0, 120));
    BackupService::createBackup(store(), path("r.json"), created);
    const BackupContents contents = BackupService::readFile(path("r.json"));
    EXPECT_EQ(contents.created, created);
    ASSERT_EQ(contents.entries.size(), 2u);
    // Entries come in key order, "alumnos" before "contador", which is what makes the fixed
    // indexes here valid.
    EXPECT_EQ(contents.entries[0].key, QStringLiteral("alumnos"));
    // The explicit qint64 makes the type part of the comparison; a text "4" would not be equal.
    EXPECT_EQ(contents.entries[1].value, StoreValue(qint64(4)));
    EXPECT_EQ(BackupService::summarize(contents).alumnos, 1);
    EXPECT_THROW(BackupService::readFile(path("falta.json")), BackupError);
}

using test::CliRun;
using test::runCli;

using ServicesCli = ServicesBackup;

// Runs each command line against what the fixture's store holds. Standard output is compared
// exactly, the error text by a fragment.
TEST_F(ServicesCli, StoreCommands) {
    // The text under "notas" ends in a newline of its own. The command prints the value unchanged
    // and adds another, hence the two line breaks in the expected output.
    store().write(WriteBatch()
                      .setText(QStringLiteral("notas"), "[{\"nombre\":\"1° A\"}]\n")
                      .setBool(QStringLiteral("settings_auto_sync_enabled"), false)
                      .setInt(QStringLiteral("contador"), -12));
    struct Case {
        QStringList arguments;
        int code;
        QByteArray out;
        const char* err;
    };
    // Splits at each space, so no single argument in the table can contain one. The row without
    // arguments uses an empty list, because splitting an empty text would give one empty argument.
    const auto args = [](const char* line) { return QString::fromUtf8(line).split(QLatin1Char(' ')); };
    const Case cases[] = {
        {args("store keys"), kCliOk, "contador\nnotas\nsettings_auto_sync_enabled\n", ""},
        {args("store get notas"), kCliOk, "[{\"nombre\":\"1° A\"}]\n\n", ""},
        {args("store get settings_auto_sync_enabled"), kCliOk, "false\n", ""},
        {args("store get contador"), kCliOk, "-12\n", ""},
        {args("store get alumnos"), kCliKeyNotFound, "", "La clave \"alumnos\" no existe en el almacén."},
        {args("store get"), kCliUsage, "", "necesita exactamente una CLAVE"},
        {args("store keys de-más"), kCliUsage, "", "no lleva argumentos"},
        {args("backup create"), kCliUsage, "", "necesita exactamente un ARCHIVO"},
        {args("respaldar todo"), kCliUsage, "", "Orden desconocida: respaldar todo"},
        {{}, kCliUsage, "", "Uso:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
}

// Takes one file through create, restore and a refused restore, so the steps depend on their
// order: the last one overwrites the backup that the first one made.
TEST_F(ServicesCli, BackupCommands) {
    fillWithOddValues();
    const auto before = test::snapshot(store());
    const QString file = path("copia.json");

    CliRun run = runCli({QStringLiteral("backup"), QStringLiteral("create"), file});
    EXPECT_EQ(run.code, kCliOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Respaldo creado")) << run.out.toStdString();

    // Leaves one foreign key in an otherwise empty store; the restore has to remove it as well as
    // bring the old keys back.
    store().write(WriteBatch().clearAll().setBool(QStringLiteral("otro"), true));
    run = runCli({QStringLiteral("backup"), QStringLiteral("restore"), file});
    EXPECT_EQ(run.code, kCliOk) << run.err.toStdString();
    EXPECT_EQ(test::snapshot(store()), before);

    writeFile(file, R"({"formato":"tavoru-respaldo","version":3})");
    run = runCli({QStringLiteral("backup"), QStringLiteral("restore"), file});
    EXPECT_EQ(run.code, kCliFailed);
    // A failure writes its message to the error stream alone, so a script reading standard output
    // gets nothing.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("La versión 3 del respaldo no es compatible")) << run.err.toStdString();
    EXPECT_EQ(test::snapshot(store()), before);
}

} // namespace
} // namespace tavoru

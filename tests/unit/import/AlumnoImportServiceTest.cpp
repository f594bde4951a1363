/*
 * Tests the import of student lists from CSV and Excel files into a group, through the service and
 * through the command line. plan() turns a file into a preview of rows, each to be created or
 * skipped with its problems, and commit() stores the rows of a preview. Each test has a fresh
 * store, with a provider and a service built on it. Results are read back through a new
 * repository, so the checks see what was saved and not what the provider remembers.
 */
#include "AlumnoImportService.h"

#include "CliCommands.h"
#include "CliRun.h"
#include "Curp.h"
#include "GeneratedCurp.h"
#include "KeyValueStore.h"
#include "LocalAlumnoRepository.h"
#include "QtPrinters.h"
#include "StoreWriteLock.h"
#include "TempStore.h"
#include "TestWorkbooks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

const QString kFixtures = QStringLiteral(TAVORU_IMPORT_FIXTURES);
const QString kGrupo = QStringLiteral("g1");
// A fixed day keeps the expected ages from changing as the years pass: the CURP
// GANJ121102HJCRXSA4, born on 2 November 2012, gives 12.
const QDate kToday(2025, 10, 15); // ages counted on 2025-09-01

QString fixture(const char* name) {
    return kFixtures + QLatin1Char('/') + QString::fromUtf8(name);
}

// What a preview row must show. rowNumber is the row in the file, not the index in the list, so it
// starts after the headings and can have gaps. An empty genero or an edad without value means that
// the file gave none that could be used.
struct ExpectedRow {
    int rowNumber;
    const char* nombreCompleto;
    bool created;
    const char* genero;
    std::optional<int> edad;
};

// The order of the members matters: the provider refers to the store and the service to the
// provider, so each is built after what it uses and destroyed before it.
class AlumnoImport : public ::testing::Test {
protected:
    test::TempStore temp;
    AlumnoProvider holder{temp.store()};
    AlumnoImportService service{holder};

    AlumnoImportPlan plan(const QString& path, const QString& sheet = {}, bool tipoOracion = false) {
        return service.plan(path, kGrupo, sheet, ImportOptions{tipoOracion, kToday});
    }
    QList<Alumno> stored() { return LocalAlumnoRepository(temp.store()).getAlumnos(kGrupo); }
    // Stores a student with no CURP, so a row of a file can match her only by name. The fixtures
    // write her name in capitals, one of them without accents, and must still find her.
    void storeExisting() {
        LocalAlumnoRepository(temp.store())
            .addAlumno(Alumno(QStringLiteral("a1"), kGrupo, std::nullopt, QStringLiteral("Pérez"),
                              QStringLiteral("López"), QStringLiteral("Ana María"),
                              QStringLiteral("Femenino"), 12, std::nullopt, std::nullopt));
    }
};

TEST_F(AlumnoImport, FixtureFilesGiveTheirRows) {
    storeExisting();
    // Skipped rows stay in the preview, so they are listed here too. In duplicates.csv, row 2 is
    // already in the group and rows 4 and 5 repeat row 3, which leaves rows 3 and 6 to create. The
    // sheet is asked for as "lista 1a" although the book calls it "Lista 1A": capitals do not
    // matter.
    const struct {
        const char* file;
        const char* sheet;
        bool tipoOracion;
        QList<ExpectedRow> rows;
    } cases[] = {
        {"utf8_bom.csv",
         "",
         false,
         {{2, "PÉREZ LÓPEZ ANA MARÍA", false, "Femenino", 12}, // already in the group by name
          {3, "GARCÍA NÚÑEZ JOSÉ LUIS", true, "Masculino", 12}}},
        {"windows1252_semicolon.csv",
         "",
         true,
         {{4, "Núñez Peña María José", true, "Femenino", 12},
          {5, "Ibáñez Ángel", true, "Masculino", 12},
          {7, "Zúñiga Soto René", false, "", std::nullopt}}},
        {"duplicates.csv",
         "",
         false,
         {{2, "PEREZ LOPEZ ANA MARIA", false, "Femenino", 12},
          {3, "HERNANDEZ RUIZ SOFIA", true, "Femenino", 12},
          {4, "HERNÁNDEZ RUÍZ SOFÍA", false, "Femenino", 12},
          {5, "Hernandez Ruiz Sofia", false, "Femenino", std::nullopt},
          {6, "MARTINEZ GOMEZ LUIS ANGEL", true, "Masculino", std::nullopt},
          {7, "TORRES PEDRO", false, "", std::nullopt},
          {8, "SALAS", false, "Femenino", std::nullopt}}},
        {"libreoffice.xlsx",
         "",
         false,
         {{2, "PÉREZ LÓPEZ ANA MARÍA", false, "Femenino", 12},
          {3, "GARCÍA NÚÑEZ JOSÉ LUIS", true, "Masculino", 12}}},
        {"openpyxl.xlsx",
         "lista 1a",
         false,
         {{3, "HERNÁNDEZ RUIZ SOFÍA", true, "Femenino", 12},
          {5, "MARTÍNEZ GÓMEZ LUIS ÁNGEL", false, "", 12},
          {7, "DE LA CRUZ MARÍA", true, "Femenino", 12}}},
        {"inline.xlsx", "", true, {{2, "Ríos Lucía", true, "Femenino", 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const AlumnoImportPlan result = plan(fixture(c.file), QString::fromUtf8(c.sheet), c.tipoOracion);
        ASSERT_TRUE(result.ok()) << result.preview.error.toStdString();
        // Ends the test on a wrong count, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(result.preview.rows.size(), c.rows.size());
        for (int i = 0; i < c.rows.size(); ++i) {
            const ImportRow& row = result.preview.rows[i];
            const ExpectedRow& expected = c.rows[i];
            SCOPED_TRACE(expected.rowNumber);
            EXPECT_EQ(row.rowNumber, expected.rowNumber);
            EXPECT_EQ(row.alumno.nombreCompleto(), QString::fromUtf8(expected.nombreCompleto));
            EXPECT_EQ(row.willCreate(), expected.created)
                << row.problemTexts().join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(row.alumno.genero(), QString::fromUtf8(expected.genero));
            EXPECT_EQ(row.alumno.edad(), expected.edad);
        }
    }
}

TEST_F(AlumnoImport, FileDetailsSurviveTheReaders) {
    const AlumnoImportPlan office = plan(fixture("libreoffice.xlsx"));
    ASSERT_TRUE(office.ok());
    EXPECT_EQ(office.preview.rows[0].alumno.matricula(), QStringLiteral("20250001"));
    EXPECT_EQ(office.preview.rows[1].alumno.curp(), QStringLiteral("GANJ121102HJCRXSA4"));

    const AlumnoImportPlan book = plan(fixture("openpyxl.xlsx"), QStringLiteral("Lista 1A"));
    EXPECT_EQ(book.sheetNames, (QStringList{QStringLiteral("Portada"), QStringLiteral("Lista 1A")}));
    EXPECT_EQ(book.sheetName, QStringLiteral("Lista 1A"));
    // Name particles are not kept together with the surname: "DE LA CRUZ MARÍA" becomes the
    // surnames DE and LA and the given names CRUZ MARÍA.
    EXPECT_EQ(book.preview.rows[2].alumno.apellidoPaterno(), QStringLiteral("DE"));
    EXPECT_EQ(book.preview.rows[2].alumno.nombres(), QStringLiteral("CRUZ MARÍA"));

    const AlumnoImportPlan latin = plan(fixture("windows1252_semicolon.csv"));
    // A row reports all its problems at once, in this order. The sex "X" causes the first two,
    // because it is not understood and no valid CURP can replace it; the third comes from a date
    // that does not exist, 31 February.
    EXPECT_EQ(
        latin.preview.rows[2].problemTexts(),
        (QStringList{QStringLiteral("No se entiende el sexo «X» (se espera H o M)."),
                     QStringLiteral("Falta el sexo (H o M) y no hay una CURP válida de la que tomarlo."),
                     QStringLiteral("No se entiende la fecha de nacimiento «31/02/2013».")}));
}

TEST_F(AlumnoImport, UnreadableFilesSayWhyAndStoreNothing) {
    const struct {
        const char* file;
        const char* sheet;
        const char* error;
    } cases[] = {
        {"broken.xlsx", "", "El archivo no es un libro de Excel (.xlsx) válido."},
        {"empty.csv", "", "está vacío."},
        {"no_header.csv", "", "No se encontró la fila de encabezados"},
        {"openpyxl.xlsx", "", "No se encontró la fila de encabezados"}, // the first sheet is a cover
        {"openpyxl.xlsx", "Otra", "El libro no tiene una hoja «Otra»; sus hojas son: Portada, Lista 1A."},
        {"utf8_bom.csv", "Hoja1", "Un archivo CSV no tiene hojas"},
        {"missing.csv", "", "No se pudo abrir el archivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const AlumnoImportPlan result = plan(fixture(c.file), QString::fromUtf8(c.sheet));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.preview.error.contains(QString::fromUtf8(c.error)))
            << result.preview.error.toStdString();
        // Committing the preview of a file that could not be read must be harmless: it adds nobody
        // and does not throw.
        EXPECT_TRUE(service.commit(result.preview).added.isEmpty());
    }
    // Stricter than an empty list: the students' document must not even have been created.
    EXPECT_FALSE(temp.store().documentValue(recordkinds::alumnos().documentKey()).has_value());
}

TEST_F(AlumnoImport, CommitAddsTheCreatedRowsOnceAndReportsTheSkipped) {
    storeExisting();
    int notifications = 0;
    QObject::connect(&holder, &AlumnoProvider::changed, [&] { ++notifications; });
    const AlumnoImportResult result = service.commit(plan(fixture("duplicates.csv")).preview);
    // Of the seven rows only 3 and 6 are new; row 2 is the student stored above, so five are
    // skipped.
    EXPECT_EQ(result.added.size(), 2);
    EXPECT_EQ(result.skipped.size(), 5);
    EXPECT_EQ(result.skipped[0].problemTexts(),
              QStringList{QStringLiteral("Ya está en el grupo (mismo nombre).")});
    QStringList names;
    for (const Alumno& alumno : stored())
        names.append(alumno.nombreCompleto());
    // The student already stored comes first and keeps her own spelling; the new ones follow in
    // the order of the file.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Pérez López Ana María"), QStringLiteral("HERNANDEZ RUIZ SOFIA"),
                           QStringLiteral("MARTINEZ GOMEZ LUIS ANGEL")}));
    EXPECT_FALSE(stored()[1].id().isEmpty());
    EXPECT_NE(stored()[1].id(), stored()[2].id());
    // The provider must show the imported students without being told to load them again.
    EXPECT_EQ(holder.alumnos().size(), 3);
    EXPECT_GT(notifications, 0);

    // The same list again adds nobody.
    const AlumnoImportPlan again = plan(fixture("duplicates.csv"));
    EXPECT_EQ(again.preview.toCreate(), 0);
    EXPECT_TRUE(service.commit(again.preview).added.isEmpty());
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(AlumnoImport, AFailedWriteStoresNoneOfTheRows) {
    // A second connection to the same file with a wait of 200 ms, so that the write blocked below
    // fails soon instead of after the default wait.
    KeyValueStore store(temp.storePath(), 200);
    AlumnoProvider shortWait(store);
    AlumnoImportService importer(shortWait);
    const AlumnoImportPlan result =
        importer.plan(fixture("windows1252_semicolon.csv"), kGrupo, {}, {false, kToday});
    // With two rows to store, a write that kept only the first would show up in the last check.
    ASSERT_EQ(result.preview.toCreate(), 2);
    {
        test::StoreWriteLock lock(temp.storePath());
        // Without the lock the commit would succeed and the test would prove nothing about a
        // failed write.
        ASSERT_TRUE(lock.held());
        EXPECT_THROW(importer.commit(result.preview), StoreError);
    }
    EXPECT_TRUE(stored().isEmpty());
}

using test::generatedCurp;

TEST_F(AlumnoImport, ALargeListIsImportedWhole) {
    // There is no column for the sex, so it has to come from each CURP, where generatedCurp()
    // alternates H and M.
    QByteArray csv = "CURP;PRIMER APELLIDO;SEGUNDO APELLIDO;NOMBRE(S)\n";
    // Below the 8 736 distinct values of generatedCurp(), so no row is skipped as a repeat of
    // another.
    constexpr int kRows = 2000;
    for (int n = 0; n < kRows; ++n)
        csv += QStringLiteral("%1;GÓMEZ;PÉREZ;ALUMNO %2\n").arg(generatedCurp(n)).arg(n).toUtf8();
    const QString path = temp.dir() + QStringLiteral("/lista.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();

    const AlumnoImportPlan result = plan(path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.preview.toCreate(), kRows);
    EXPECT_EQ(service.commit(result.preview).added.size(), kRows);
    EXPECT_EQ(stored().size(), kRows);
}

TEST_F(AlumnoImport, OnlyRegularFilesAreRead) {
    // Named like a proper list, so the refusal has to come from the kind of file and not from its
    // extension. Opening a FIFO to read would block until somebody opened it to write.
    const QString fifo = temp.dir() + QStringLiteral("/lista.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Each would never end, never answer, or is no list at all: refused before reading a byte.
    for (const QString& path : {QStringLiteral("/dev/zero"), temp.dir(), fifo}) {
        SCOPED_TRACE(path.toStdString());
        const AlumnoImportPlan result = plan(path);
        EXPECT_EQ(
            result.preview.error,
            QStringLiteral("%1 no es un archivo común; elige el archivo de la lista de alumnos.").arg(path));
    }
}

TEST_F(AlumnoImport, AListImportedTwiceAtOnceAddsEachStudentOnce) {
    // Two programs on the same store, each with its own connection, both previewing before either stores.
    KeyValueStore otherStore(temp.storePath());
    AlumnoProvider otherHolder(otherStore);
    AlumnoImportService other(otherHolder);
    const AlumnoImportPlan first = plan(fixture("duplicates.csv"));
    const AlumnoImportPlan second = other.plan(fixture("duplicates.csv"), kGrupo, {}, {false, kToday});
    // The group is still empty here, so row 2 is new as well: rows 2, 3 and 6.
    ASSERT_EQ(second.preview.toCreate(), 3);

    EXPECT_EQ(service.commit(first.preview).added.size(), 3);
    const AlumnoImportResult late = other.commit(second.preview);
    // The second preview still says that three rows are to be created. Adding none shows that
    // commit() compares the rows again with what is stored by then.
    EXPECT_TRUE(late.added.isEmpty());
    ASSERT_EQ(late.skipped.size(), 7);
    // The first import stored this student with her CURP, so the match is by CURP here and not by
    // name as with storeExisting().
    EXPECT_EQ(late.skipped[0].problemTexts(),
              QStringList{QStringLiteral("Ya está en el grupo (misma CURP).")});
    // Index 4 is row 6 of the file, whose CURP has a wrong check digit; that student is recognised
    // by name instead. The row may carry other texts too, hence contains().
    EXPECT_TRUE(
        late.skipped[4].problemTexts().contains(QStringLiteral("Ya está en el grupo (mismo nombre).")));
    EXPECT_EQ(stored().size(), 3);
    // The late importer added nobody, yet its provider must end up with the three students stored
    // by the other.
    EXPECT_EQ(otherHolder.alumnos().size(), 3);
}

using test::CliRun;
using test::runCli;

TEST_F(AlumnoImport, CliPrintsThePreviewAndImports) {
    // The command refuses a group that does not exist, as the gX case below shows, so the group
    // has to be stored first. The service tests need no such document.
    temp.store().setDocumentText(
        QStringLiteral("grupos"),
        R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A",)"
        R"("cicloEscolar":"2025-2026","isDeleted":false}])");
    const QString file = fixture("duplicates.csv");
    const QStringList importar{QStringLiteral("alumnos"), QStringLiteral("importar"),
                               QStringLiteral("--grupo"), kGrupo, file};

    // runCli() is given no store: it reaches this one through TAVORU_DATA_DIR, which temp has set.
    const CliRun simulated = runCli(importar + QStringList{QStringLiteral("--simular")});
    EXPECT_EQ(simulated.code, kCliOk) << simulated.errText().toStdString();
    // The line break right after "se agrega" proves that this row carries no warning, unlike row 6
    // below.
    EXPECT_TRUE(simulated.outText().contains(QStringLiteral("Fila 3: HERNANDEZ RUIZ SOFIA — se agrega\n")));
    // The two names differ in their accents, but the shared CURP is enough to make row 4 a repeat
    // of row 3.
    EXPECT_TRUE(simulated.outText().contains(
        QStringLiteral("Fila 4: HERNÁNDEZ RUÍZ SOFÍA — se omite: Repite la fila 3 (misma CURP).\n")));
    EXPECT_TRUE(
        simulated.outText().contains(QStringLiteral("Fila 6: MARTINEZ GOMEZ LUIS ANGEL — se agrega; aviso: "
                                                    "El dígito verificador de la CURP no corresponde.")));
    EXPECT_TRUE(simulated.outText().contains(QStringLiteral("Fila 8: SALAS — se omite: Falta el nombre.")));
    // Nobody was stored beforehand, so row 2 counts as new: 3 added and 4 skipped make the seven
    // rows.
    EXPECT_TRUE(simulated.outText().endsWith(
        QStringLiteral("Simulación: se agregarían 3 alumnos y se omitirían 4; no se guardó nada.\n")));
    EXPECT_TRUE(stored().isEmpty());

    const CliRun imported = runCli(importar);
    EXPECT_EQ(imported.code, kCliOk) << imported.errText().toStdString();
    EXPECT_TRUE(imported.outText().endsWith(QStringLiteral("Alumnos agregados: 3; omitidos: 4.\n")));
    EXPECT_EQ(stored().size(), 3);

    // Two kinds of failure with their own exit codes: kCliFailed when the group or the file is at
    // fault, kCliUsage when the command itself is badly written. The "--hoja" case puts the option
    // last, where no value can follow it.
    const struct {
        QStringList arguments;
        int code;
        const char* err;
    } failures[] = {
        {{QStringLiteral("alumnos"), QStringLiteral("importar"), QStringLiteral("--grupo"),
          QStringLiteral("gX"), file},
         kCliFailed,
         "El grupo «gX» no existe."},
        {{QStringLiteral("alumnos"), QStringLiteral("importar"), QStringLiteral("--grupo"), kGrupo,
          fixture("broken.xlsx")},
         kCliFailed,
         "El archivo no es un libro de Excel (.xlsx) válido."},
        {{QStringLiteral("alumnos"), QStringLiteral("importar"), file},
         kCliUsage,
         "necesita --grupo ID y un ARCHIVO"},
        {importar + QStringList{QStringLiteral("--hoja")}, kCliUsage, "Falta el valor de --hoja."},
        {importar + QStringList{QStringLiteral("--otra")}, kCliUsage, "Opción desconocida"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.errText().contains(QString::fromUtf8(c.err))) << run.errText().toStdString();
    }
    // Still the three of the successful import: none of the failed commands changed the list.
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(AlumnoImport, TheCliSimulationSpeaksOfOneStudentInTheSingular) {
    temp.store().setDocumentText(
        QStringLiteral("grupos"),
        R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A",)"
        R"("cicloEscolar":"2025-2026","isDeleted":false}])");
    const QString path = temp.dir() + QStringLiteral("/una.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One row of each kind: ANA is added and SALAS is skipped for lack of a name, so both verbs of
    // the summary must be in the singular.
    file.write("APELLIDO PATERNO,APELLIDO MATERNO,NOMBRE,SEXO\nPEREZ,LOPEZ,ANA,M\nSALAS,,,M\n");
    file.close();
    const CliRun run = runCli({QStringLiteral("alumnos"), QStringLiteral("importar"),
                               QStringLiteral("--grupo"), kGrupo, path, QStringLiteral("--simular")});
    EXPECT_EQ(run.code, kCliOk) << run.errText().toStdString();
    EXPECT_TRUE(run.outText().endsWith(
        QStringLiteral("Simulación: se agregaría 1 alumno y se omitiría 1; no se guardó nada.\n")))
        << run.outText().toStdString();
}

TEST_F(AlumnoImport, AnUnreadableStudentDocumentIsKeptAsideBeforeTheImportReplacesIt) {
    // JSON cut off in the middle, which cannot be read as a list of students.
    temp.store().setDocumentText(recordkinds::alumnos().documentKey(), "[{\"id\":");
    const AlumnoImportResult result = service.commit(plan(fixture("duplicates.csv")).preview);
    // The unreadable document counts as an empty group, so rows 2, 3 and 6 are all added.
    EXPECT_EQ(result.added.size(), 3);
    EXPECT_EQ(stored().size(), 3);
    QStringList aside;
    // The copy's key continues after this prefix with a part the test does not fix, so the keys
    // are searched by how they begin.
    for (const QString& key : temp.store().keys()) {
        if (key.startsWith(QStringLiteral("alumnos.unreadable.")))
            aside.append(key);
    }
    ASSERT_EQ(aside.size(), 1);
    // The copy must hold the damaged text byte for byte, so that it could still be repaired by
    // hand.
    EXPECT_EQ(temp.store().text(aside.first()), QByteArray("[{\"id\":"));
}

TEST_F(AlumnoImport, CliShowsTheFilesControlCharactersInsteadOfObeyingThem) {
    temp.store().setDocumentText(
        QStringLiteral("grupos"),
        R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A",)"
        R"("cicloEscolar":"2025-2026","isDeleted":false}])");
    // A sheet name that would reverse what follows it and, on an 8-bit terminal, start a command.
    const QString path = temp.dir() + QStringLiteral("/lista.xlsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are the UTF-8 forms of U+202E and U+009B. The literal is split before "1A" because
    // a hexadecimal escape takes in every hex digit that follows, so "\xAE1A" would be read as one
    // number.
    file.write(test::zipped(test::workbook("<row r=\"2\">" + test::inlineCell("A2", "ANA") +
                                               test::inlineCell("B2", "PAZ") + "</row>",
                                           "Lista\xE2\x80\xAE"
                                           "1A\xC2\x9B")));
    file.close();

    const CliRun run = runCli({QStringLiteral("alumnos"), QStringLiteral("importar"),
                               QStringLiteral("--grupo"), kGrupo, path, QStringLiteral("--simular")});
    EXPECT_EQ(run.code, kCliOk) << run.errText().toStdString();
    EXPECT_TRUE(run.outText().startsWith(QStringLiteral("Hoja: Lista\\u202E1A\\u009B\n")))
        << run.out.toStdString();
    // Looks for the raw bytes anywhere in the output, not just in its first line.
    EXPECT_FALSE(run.out.contains("\xE2\x80\xAE") || run.out.contains("\xC2\x9B"));
}

} // namespace
} // namespace tavoru

// `tavoru-cli alumnos importar` run as the program a teacher runs: on files crafted to exhaust it,
// under a memory limit, and twice at once on the same list.
#include "CliProcess.h"
#include "KeyValueStore.h"
#include "LocalAlumnoRepository.h"
#include "QtPrinters.h"
#include "StoreWriteLock.h"
#include "TempStore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace tavoru;

namespace {

const QString kCli = QStringLiteral(TAVORU_CLI_PATH);
const QString kGrupo = QStringLiteral("g1");

QString fixture(const char* name) {
    return QStringLiteral(TAVORU_IMPORT_FIXTURES "/") + QString::fromUtf8(name);
}

// Far more than any class list needs; a reader that holds a crafted file whole runs out of it.
constexpr rlim_t kMemoryLimit = 1024ull * 1024 * 1024;

// The address space a process of this build maps before it does anything: AddressSanitizer reserves
// terabytes for its shadow memory at start-up, and the limit counts on top of that. Measured on this
// process, which is built the same way.
rlim_t startUpAddressSpace() {
#if defined(__SANITIZE_ADDRESS__)
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readLine().split(' ').value(0).toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
#else
    return 0;
#endif
}

using Finished = test::CliProcessRun;

class CliImportTest : public ::testing::Test {
protected:
    // The crafted files, written once for all the cases.
    static void SetUpTestSuite() {
        s_files = new QTemporaryDir;
        QProcess generator;
        generator.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(HOSTILE_LISTS_SCRIPT), s_files->path()});
        const bool ended = generator.waitForFinished(120000);
        if (!ended)
            generator.kill();
        ASSERT_TRUE(ended && generator.exitCode() == 0) << generator.readAllStandardError().toStdString();
        const QString fifo = file("lista.csv");
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }
    static void TearDownTestSuite() {
        delete s_files;
        s_files = nullptr;
    }
    static QString file(const char* name) {
        return s_files->path() + QLatin1Char('/') + QString::fromUtf8(name);
    }

    void SetUp() override {
        temp.store().setDocumentText(
            QStringLiteral("grupos"),
            R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A",)"
            R"("cicloEscolar":"2025-2026","isDeleted":false}])");
    }

    // Starts the program on the test's data folder; with `limited`, it may not map more than
    // kMemoryLimit beyond what it maps at start-up.
    std::unique_ptr<QProcess> start(const QStringList& arguments, bool limited = false) {
        auto process = std::make_unique<QProcess>();
        if (limited) {
            const rlim_t bytes = kMemoryLimit + startUpAddressSpace();
            process->setChildProcessModifier([bytes] {
                const rlimit limit{bytes, bytes};
                setrlimit(RLIMIT_AS, &limit);
            });
        }
        process->start(kCli, arguments);
        return process;
    }

    static Finished finish(QProcess& process) {
        return test::finishCliProcess(process, QStringLiteral("tavoru-cli"));
    }

    static QStringList importar(const QString& path) {
        return {QStringLiteral("alumnos"), QStringLiteral("importar"), QStringLiteral("--grupo"), kGrupo,
                path};
    }

    QList<Alumno> stored() { return LocalAlumnoRepository(temp.store()).getAlumnos(kGrupo); }

    test::TempStore temp;
    static QTemporaryDir* s_files;
};

QTemporaryDir* CliImportTest::s_files = nullptr;

TEST_F(CliImportTest, CraftedFilesAreRefusedInOneSentenceWithinTheMemoryLimit) {
    const struct {
        QString path;
        int code;
        const char* message; // on the error output for a refusal, on the output otherwise
    } cases[] = {
        {file("columna_xfd.xlsx"), 1,
         "La hoja «Alumnos» tiene datos más allá de la columna ZZ; una lista de alumnos no puede ser tan "
         "ancha.\n"},
        {file("fila_2000000000.xlsx"), 1,
         "La hoja «Alumnos» tiene más de 5 000 filas; una lista de alumnos no puede ser tan grande.\n"},
        {file("cuatro_partes_de_250_mb.xlsx"), 1,
         "El libro de Excel es demasiado grande para una lista de alumnos (más de 32 MB sin comprimir).\n"},
        {file("tamano_falso.xlsx"), 1,
         "El libro de Excel está dañado: la hoja «Alumnos» no se puede descomprimir.\n"},
        {file("lista_de_60_mb.csv"), 1,
         "El archivo tiene más de 5 000 filas; una lista de alumnos no puede ser tan grande.\n"},
        {QStringLiteral("/dev/zero"), 1,
         "/dev/zero no es un archivo común; elige el archivo de la lista de alumnos.\n"},
        {file("lista.csv"), 1,
         "lista.csv no es un archivo común; elige el archivo de la lista de alumnos.\n"},
        {s_files->path(), 1, " no es un archivo común; elige el archivo de la lista de alumnos.\n"},
        // As heavy as the limits allow.
        {file("celdas_250000.xlsx"), 0,
         "Simulación: se agregarían 0 alumnos y se omitirían 4999; no se guardó nada.\n"},
        {file("celda_de_30_mb.xlsx"), 1,
         "La hoja «Alumnos» tiene una celda con más de 32 767 caracteres, más de lo que cabe en una celda de "
         "Excel.\n"},
        {file("un_millon_de_textos.xlsx"), 1, "El archivo no tiene alumnos debajo de los encabezados.\n"},
        {fixture("libreoffice.xlsx"), 0,
         "Simulación: se agregarían 2 alumnos y se omitirían 0; no se guardó nada.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::unique_ptr<QProcess> process =
            start(importar(c.path) + QStringList{QStringLiteral("--simular")}, true);
        const Finished run = finish(*process);
        ASSERT_TRUE(run.normalExit) << "killed";
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_TRUE((c.code == 0 ? run.out : run.err).endsWith(QString::fromUtf8(c.message)))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QLatin1String("bad_alloc")) ||
                     run.err.contains(QLatin1String("inesperado")))
            << run.err.toStdString();
    }
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(CliImportTest, TheSameListImportedTwiceAtOnceAddsEachStudentOnce) {
    // Another program holds the store's write lock until both imports have shown their preview,
    // so both check the list against the same empty group before either can store it.
    test::StoreWriteLock lock(temp.storePath());
    ASSERT_TRUE(lock.held());
    const QStringList arguments = importar(fixture("duplicates.csv"));
    std::unique_ptr<QProcess> imports[] = {start(arguments), start(arguments)};
    QByteArray previews[2];
    const QDeadlineTimer deadline(60000);
    for (int i = 0; i < 2; ++i) {
        while (!previews[i].contains("Fila 8:") && imports[i]->state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            imports[i]->waitForReadyRead(int(deadline.remainingTime()));
            previews[i] += imports[i]->readAllStandardOutput();
        }
        ASSERT_TRUE(previews[i].contains("Fila 8:")) << previews[i].toStdString();
    }
    lock.release();

    QStringList totals;
    for (int i = 0; i < 2; ++i) {
        const Finished run = finish(*imports[i]);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        totals.append((QString::fromUtf8(previews[i]) + run.out).section(QLatin1Char('\n'), -2, -2));
    }
    totals.sort();
    EXPECT_EQ(totals, (QStringList{QStringLiteral("Alumnos agregados: 0; omitidos: 7."),
                                   QStringLiteral("Alumnos agregados: 3; omitidos: 4.")}));
    EXPECT_EQ(stored().size(), 3);
}

} // namespace

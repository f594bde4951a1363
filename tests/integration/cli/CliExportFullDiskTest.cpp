// tavoru-cli export and reporte on a disk that runs out of room while the document is written: the program
// must say so in Spanish, exit with 1 and leave nothing in the folder, neither the document nor a temporary
// file.
#include "CliCommands.h"
#include "CliProcess.h"
#include "KeyValueStore.h"
#include "TempStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using namespace tavoru;

namespace {

const QString kCli = QStringLiteral(TAVORU_CLI_PATH);
const QString kNoSpace = QStringLiteral("No hay espacio suficiente en el disco para guardar el registro.");

// Past what the store needs to open (its 32 KB shared-memory file) and short of every register below.
constexpr rlim_t kLimitBytes = 48 * 1024;

const QByteArray kCentros =
    R"([{"id":"c1","nombre":"Telesecundaria 12","clave":null,"sector":null,"zona":null,"comunidad":null,"isDeleted":false}])";
const QByteArray kGrupos =
    R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A","cicloEscolar":"2025-2026","isDeleted":false},)"
    R"({"id":"g2","centroTrabajoId":"c1","grado":"Segundo grado","grupoLetra":"B","cicloEscolar":"2025-2026","isDeleted":false}])";

// Group g1: 200 students with long observations in letters that do not compress, so every format is
// far past the limit. Group g2: 30 students without observations, whose attendance sheet passes the
// limit while the zipped workbook stays under it.
QByteArray students() {
    QByteArray json = "[";
    quint32 seed = 12345;
    auto letters = [&seed](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            text.append(static_cast<char>('a' + (seed >> 16) % 26));
        }
        return text;
    };
    for (int i = 0; i < 230; ++i) {
        const bool big = i < 200;
        if (i > 0)
            json += ',';
        json += R"({"id":"a)" + QByteArray::number(i) + R"(","grupoId":")" + (big ? "g1" : "g2") +
                R"(","matricula":null,"apellidoPaterno":"Paz)" + letters(6) +
                R"(","apellidoMaterno":null,"nombres":"Ana","genero":"Femenino","edad":12,"observaciones":)" +
                (big ? "\"" + letters(800) + "\"" : QByteArray("null")) +
                R"(,"curp":null,"isDeleted":false})";
    }
    return json + "]";
}

using ExportRun = test::CliProcessRun;

class CliExportFullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp.store().write(WriteBatch()
                               .setDocumentText(QStringLiteral("centros_trabajo"), kCentros)
                               .setDocumentText(QStringLiteral("grupos"), kGrupos)
                               .setDocumentText(QStringLiteral("alumnos"), students()));
    }

    // The export of one group and format, under `limit` as run() sets it.
    ExportRun exportTo(const QString& folder, const char* grupo, const char* formato, rlim_t limit) {
        QStringList arguments{QStringLiteral("export"),
                              QStringLiteral("--grupo"),
                              QString::fromLatin1(grupo),
                              QStringLiteral("--trimestre"),
                              QStringLiteral("1"),
                              QStringLiteral("--carpeta"),
                              folder,
                              QStringLiteral("--formato"),
                              QString::fromLatin1(formato)};
        if (qstrcmp(formato, "excel") != 0)
            arguments << QStringLiteral("--sin-asistencias") << QStringLiteral("--sin-evaluacion")
                      << QStringLiteral("--sin-concentrado");
        return run(arguments, limit);
    }

    // tavoru-cli with the child's files limited to `limit` bytes (0: no limit) and SIGXFSZ ignored, so a
    // write past the limit fails with EFBIG, as on a full disk, instead of killing the program.
    ExportRun run(const QStringList& arguments, rlim_t limit) {
        QProcess process;
        process.setChildProcessModifier([limit] {
            if (limit == 0)
                return;
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        });
        process.start(kCli, arguments);
        return test::finishCliProcess(process, QStringLiteral("tavoru-cli ") + arguments.first());
    }

    // Each register in turn fails with the full-disk sentence and leaves the folder empty.
    void expectEveryFormatRefused(const QString& folder, rlim_t limit) {
        const struct {
            const char* grupo;
            const char* formato;
        } cases[] = {{"g1", "excel"}, {"g2", "excel"}, {"g1", "pdf"}, {"g1", "word"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.grupo) + " " + c.formato);
            const ExportRun run = exportTo(folder, c.grupo, c.formato, limit);
            EXPECT_EQ(run.code, kCliFailed) << run.out.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            EXPECT_TRUE(run.err.contains(kNoSpace)) << run.err.toStdString();
            // The libraries' own words never reach the teacher.
            for (const char* foreign : {"[ERROR]", "Zip", "libxlsxwriter", "Broken filename", "Error al"})
                EXPECT_FALSE(run.err.contains(QLatin1String(foreign))) << run.err.toStdString();
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        }
    }

    test::TempStore temp;
};

} // namespace

TEST_F(CliExportFullDiskTest, AFileSizeLimitFailsEveryFormatAndLeavesNoFile) {
    // Without the limit the register is written; this first run also leaves the store with what the
    // program records on a group's first export, so the limited runs below only write registers.
    const QString scratch = temp.dir() + QStringLiteral("/primera");
    for (const char* grupo : {"g1", "g2"}) {
        const ExportRun written = exportTo(scratch, grupo, "excel", 0);
        EXPECT_EQ(written.code, kCliOk) << written.err.toStdString();
    }
    EXPECT_EQ(QDir(scratch).entryList(QDir::Files | QDir::Hidden).size(), 2);

    const QString folder = temp.dir() + QStringLiteral("/salida");
    ASSERT_TRUE(QDir().mkpath(folder));
    expectEveryFormatRefused(folder, kLimitBytes);
}

TEST_F(CliExportFullDiskTest, AFolderThatFillsUpMidWriteFailsEveryFormatAndLeavesNoFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs for the destination needs root";
    const QString folder = temp.dir() + QStringLiteral("/memoria");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray mountPoint = QFile::encodeName(folder);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=48k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    expectEveryFormatRefused(folder, 0);
}

TEST_F(CliExportFullDiskTest, AStoreThatCannotGrowIsReportedInSpanishAlone) {
    // The store's journal cannot be written at all: the program stops before any register, with its
    // own sentence and none of SQLite's English ("disk I/O error").
    temp.close();
    const QString folder = temp.dir() + QStringLiteral("/salida");
    const ExportRun run = exportTo(folder, "g1", "excel", 4096);
    EXPECT_EQ(run.code, kCliFailed);
    EXPECT_TRUE(
        run.saidLine(QStringLiteral("Error del almacén local: no hay espacio suficiente en el disco.")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("I/O"))) << run.err.toStdString();
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(CliExportFullDiskTest, AFileSizeLimitFailsTheParentsReportAndLeavesNoFile) {
    const auto reporte = [&](const QString& folder, rlim_t limit) {
        return run({QStringLiteral("reporte"), QStringLiteral("--grupo"), QStringLiteral("g1"),
                    QStringLiteral("--trimestre"), QStringLiteral("1"), QStringLiteral("--carpeta"), folder},
                   limit);
    };
    // Unlimited first, so what the program records on its first run is in the store already.
    const ExportRun written = reporte(temp.dir() + QStringLiteral("/primera"), 0);
    ASSERT_EQ(written.code, kCliOk) << written.err.toStdString();

    const QString folder = temp.dir() + QStringLiteral("/salida");
    ASSERT_TRUE(QDir().mkpath(folder));
    const ExportRun refused = reporte(folder, kLimitBytes);
    EXPECT_EQ(refused.code, kCliFailed) << refused.out.toStdString();
    EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Error al generar el reporte para padres. No hay espacio "
                                                    "suficiente en el disco para guardar el reporte.")))
        << refused.err.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

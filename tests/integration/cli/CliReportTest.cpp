// `tavoru-cli reporte` as a teacher runs it: the parents' report of a group, or of one student, as PDF.
#include "CliCommands.h"
#include "CliProcess.h"
#include "KeyValueStore.h"
#include "RequiredTool.h"
#include "TempStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tavoru;

namespace {

const QString kCli = QStringLiteral(TAVORU_CLI_PATH);

// g1 has two active students and a deleted one; g2 has none; g3 is deleted.
const QByteArray kCentros =
    R"([{"id":"c1","nombre":"Telesecundaria 12","clave":"23DTV0012X","sector":"3","zona":"7",)"
    R"("comunidad":null,"isDeleted":false}])";
const QByteArray kGrupos =
    R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A","cicloEscolar":"2025-2026","isDeleted":false},)"
    R"({"id":"g2","centroTrabajoId":"c1","grado":"Segundo grado","grupoLetra":"B","cicloEscolar":"2025-2026","isDeleted":false},)"
    R"({"id":"g3","centroTrabajoId":"c1","grado":"Tercer grado","grupoLetra":"C","cicloEscolar":"2025-2026","isDeleted":true}])";
const QByteArray kAlumnos =
    R"([{"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz","apellidoMaterno":null,"nombres":"Ana",)"
    R"("genero":"Femenino","edad":12,"observaciones":null,"curp":null,"isDeleted":false},)"
    R"({"id":"a2","grupoId":"g1","matricula":null,"apellidoPaterno":"Luz","apellidoMaterno":null,"nombres":"Eva",)"
    R"("genero":"Femenino","edad":12,"observaciones":null,"curp":null,"isDeleted":false},)"
    R"({"id":"a3","grupoId":"g1","matricula":null,"apellidoPaterno":"Sol","apellidoMaterno":null,"nombres":"Leo",)"
    R"("genero":"Masculino","edad":12,"observaciones":null,"curp":null,"isDeleted":true}])";

using CliRun = test::CliProcessRun;

class CliReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp.store().write(WriteBatch()
                               .setDocumentText(QStringLiteral("centros_trabajo"), kCentros)
                               .setDocumentText(QStringLiteral("grupos"), kGrupos)
                               .setDocumentText(QStringLiteral("alumnos"), kAlumnos));
    }

    // `arguments` with DIR standing for the output folder.
    CliRun reporte(const QString& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAVORU_DATA_DIR"), temp.dir());
        environment.insert(QStringLiteral("TAVORU_ENV_FILE"), temp.dir() + QStringLiteral("/no-existe.env"));
        QProcess process;
        process.setProcessEnvironment(environment);
        QStringList args{QStringLiteral("reporte")};
        if (!arguments.isEmpty())
            args += QString(arguments).replace(QStringLiteral("DIR"), folder()).split(QLatin1Char(' '));
        process.start(kCli, args);
        return test::finishCliProcess(process, QStringLiteral("tavoru-cli reporte ") + arguments);
    }
    QString folder() const { return temp.dir() + QStringLiteral("/salida"); }
    QStringList written() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    test::TempStore temp;
};

// The number of pages pdfinfo reads in the file; -1 when it does not read it.
int pdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(60000)) {
        info.kill();
        info.waitForFinished();
        ADD_FAILURE() << "pdfinfo did not end";
        return -1;
    }
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    return info.exitCode() == 0 && pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

} // namespace

TEST_F(CliReportTest, WritesOnePagePerActiveStudentOrTheStudentsOwnPage) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return test::skipOrFailWithoutTool("pdfinfo", "apt-get install poppler-utils");

    const CliRun grupo = reporte(QStringLiteral("--grupo g1 --trimestre 1 --carpeta DIR"));
    ASSERT_EQ(grupo.code, kCliOk) << grupo.err.toStdString();
    EXPECT_EQ(grupo.out, folder() + QStringLiteral("/Reporte_padres_Primer grado _A_ - 2025-2026_T1.pdf\n"));
    EXPECT_EQ(pdfPages(grupo.out.trimmed()), 2) << "the deleted student gets no page";

    const CliRun alumno = reporte(QStringLiteral("--grupo g1 --trimestre 2 --alumno a1 --carpeta DIR"));
    ASSERT_EQ(alumno.code, kCliOk) << alumno.err.toStdString();
    EXPECT_EQ(alumno.out,
              folder() + QStringLiteral("/Reporte_padres_Primer grado _A_ - 2025-2026_Paz Ana_T2.pdf\n"));
    EXPECT_EQ(pdfPages(alumno.out.trimmed()), 1);

    // A second report of the group never overwrites the first.
    const CliRun again = reporte(QStringLiteral("--grupo g1 --trimestre 1 --carpeta DIR"));
    ASSERT_EQ(again.code, kCliOk) << again.err.toStdString();
    EXPECT_EQ(again.out.trimmed(),
              folder() + QStringLiteral("/Reporte_padres_Primer grado _A_ - 2025-2026_T1 (1).pdf"));
    EXPECT_EQ(written().size(), 3);
}

TEST_F(CliReportTest, MistakesAreRefusedInSpanishAndWriteNothing) {
    const struct {
        const char* arguments;
        int code;
        const char* line;
    } cases[] = {
        {"--grupo nada --trimestre 1", kCliFailed, "El grupo «nada» no existe."},
        {"--grupo g3 --trimestre 1", kCliFailed, "El grupo «g3» no existe."},
        {"--grupo g1 --trimestre 1 --alumno zz", kCliFailed,
         "El alumno «zz» no está en el grupo Primer grado \"A\" - 2025-2026."},
        {"--grupo g1 --trimestre 1 --alumno a3", kCliFailed,
         "El alumno «a3» no está en el grupo Primer grado \"A\" - 2025-2026."},
        {"--grupo g2 --trimestre 1", kCliFailed,
         "Error al generar el reporte para padres. El grupo no tiene alumnos activos para el reporte."},
        {"--grupo g1 --trimestre 4", kCliUsage, "El trimestre debe ser 1, 2 o 3 (--trimestre N): «4»."},
        {"--grupo g1 --trimestre uno", kCliUsage, "El trimestre debe ser 1, 2 o 3 (--trimestre N): «uno»."},
        {"--grupo g1", kCliUsage, "El trimestre debe ser 1, 2 o 3 (--trimestre N): «»."},
        {"--trimestre 1", kCliUsage, "Indica el grupo con --grupo ID."},
        {"", kCliUsage, "Indica el grupo con --grupo ID."},
        {"--grupo g1 --trimestre 1 --formato pdf", kCliUsage, "Opción desconocida para «reporte»: --formato"},
        {"--grupo g1 --trimestre 1 --alumno", kCliUsage, "Falta el valor de --alumno."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        QString arguments = QString::fromUtf8(c.arguments);
        if (!arguments.isEmpty() && !arguments.endsWith(QStringLiteral("--alumno")))
            arguments += QStringLiteral(" --carpeta DIR");
        const CliRun result = reporte(arguments);
        EXPECT_EQ(result.code, c.code) << result.err.toStdString();
        EXPECT_TRUE(result.saidLine(QString::fromUtf8(c.line))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(written().isEmpty()) << written().join(QLatin1Char(' ')).toStdString();
    }
}

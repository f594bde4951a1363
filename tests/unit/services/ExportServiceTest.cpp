// One export as the dialog and tavoru-cli ask for it: gathered from the holders, written where asked,
// and every failure told apart by the sentence the teacher reads.
#include "ExportService.h"
#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "AwaitTask.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "CentroTrabajoProvider.h"
#include "EvidenciaProvider.h"
#include "GrupoProvider.h"
#include "PreferencesService.h"
#include "RasgoEvaluacionProvider.h"
#include "RegisterFileName.h"
#include "StoreWriteLock.h"
#include "TempStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace tavoru {
namespace {

// Opens the error text in both failure tests: a writer's reason follows it after one space, while
// a gathering failure shows the sentence alone.
const QString kFailed = QStringLiteral("Error al generar el registro trimestral.");

// Members are built in the order they are declared, so the store finds its temporary path ready
// and each provider finds the store. Destruction runs the other way and removes the temporary
// folders only after their users are gone. A new provider must therefore stand below the store and
// above the holders.
class ExportServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One batch stores the chain the export follows: pupil a1 belongs to group g1, which
        // belongs to school c1. No evaluation traits are stored, and the test with the locked
        // store depends on that.
        store.write(
            WriteBatch()
                .setDocumentText(
                    QStringLiteral("centros_trabajo"),
                    R"([{"id":"c1","nombre":"Telesecundaria 12","clave":"23ETV0012X","sector":"3",)"
                    R"("zona":"7","comunidad":null,"isDeleted":false}])")
                .setDocumentText(QStringLiteral("grupos"),
                                 R"([{"id":"g1","centroTrabajoId":"c1","grado":"1","grupoLetra":"A",)"
                                 R"("cicloEscolar":"2025-2026","isDeleted":false}])")
                .setDocumentText(QStringLiteral("alumnos"),
                                 R"([{"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz",)"
                                 R"("apellidoMaterno":null,"nombres":"Ana","genero":"Femenino","edad":12,)"
                                 R"("observaciones":null,"curp":null,"isDeleted":false}])"));
        // The providers were built before the batch was written, so groups and schools are loaded
        // explicitly once their documents exist.
        grupos.loadAllGrupos();
        centros.loadCentros();
    }

    RegisterExportRequest request(ExportFormat formato, const QString& carpeta) const {
        RegisterExportRequest asked;
        asked.grupoId = QStringLiteral("g1");
        asked.grupoNombre = QStringLiteral("1 A");
        asked.trimestre = 1;
        // Excel keeps the default choices. For another format these three sections are turned off
        // first, and the format is then chosen on the reduced selection.
        if (formato != ExportFormat::excel) {
            for (RegisterSection section :
                 {RegisterSection::asistencias, RegisterSection::evaluacion, RegisterSection::concentrado})
                asked.choices = setSection(asked.choices, section, false);
            asked.choices = chooseFormat(asked.choices, formato);
        }
        asked.rango = RegisterPeriod{QDate(2025, 9, 1), QDate(2025, 11, 28)};
        asked.carpeta = carpeta;
        // A fixed day after the period's end, so the result does not change with the date on which
        // the tests run.
        asked.today = QDate(2026, 1, 20);
        return asked;
    }

    RegisterExportResult run(const RegisterExportRequest& asked) {
        // Runs the coroutine to its end, so the tests can check the finished result in plain
        // sequence.
        return test::await(exporter.exportRegister(holders, asked));
    }

    test::TempStore temp;
    // Writes give up after a short wait while a StoreWriteLock holds the file.
    KeyValueStore store{temp.storePath(), 200};
    PreferencesService preferences{store};
    AlumnoProvider alumnos{store};
    AsistenciaProvider asistencias{store};
    RasgoEvaluacionProvider rasgos{store};
    EvidenciaProvider evidencias{store};
    CalificacionProvider calificaciones{store};
    GrupoProvider grupos{store};
    CentroTrabajoProvider centros{store};
    CalendarioProvider calendario{store};
    // The nine arguments go by position, and that order differs from the declarations above: the
    // preferences come next to last, not first.
    RegisterHolders holders{alumnos, asistencias, rasgos,      evidencias, calificaciones,
                            grupos,  centros,     preferences, calendario};
    ExportService exporter;
    // Separate from the store's folder, so a check that it is empty sees only what the export
    // wrote.
    QTemporaryDir out;
};

// Both are written off this thread. (The PDF, written on it, needs fonts from a GUI application: the
// dialog's tests write it.)
TEST_F(ExportServiceTest, TheWorkbookAndTheWordDocumentAreWrittenInTheChosenFolder) {
    // Both formats go to the same folder. The trace names the format in a failure message, since
    // the checks are shared.
    for (ExportFormat formato : {ExportFormat::excel, ExportFormat::word}) {
        SCOPED_TRACE(exportFormatName(formato).toStdString());
        const RegisterExportResult result = run(request(formato, out.path()));
        ASSERT_TRUE(result.ok()) << result.errorSentence().toStdString();
        EXPECT_EQ(QFileInfo(*result.filePath).absolutePath(), QDir(out.path()).absolutePath());
        EXPECT_EQ(QFileInfo(*result.filePath).fileName(),
                  registerFileName(QStringLiteral("1 A"), 1, formato));
        EXPECT_GT(QFileInfo(*result.filePath).size(), 0);
        EXPECT_TRUE(result.writerError.isEmpty());
    }
}

TEST_F(ExportServiceTest, AFolderThatCannotBeMadeGivesTheWritersReasonAfterTheSentence) {
    // A regular file stands where the request needs a parent folder, so "archivo/registro" cannot
    // be created beneath it.
    const QString blocker = out.filePath(QStringLiteral("archivo"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const RegisterExportResult result =
        run(request(ExportFormat::excel, blocker + QStringLiteral("/registro")));
    ASSERT_FALSE(result.ok());
    // Checked before the sentence is compared: with an empty reason, the expected text below would
    // be only the fixed sentence and a trailing space.
    ASSERT_FALSE(result.writerError.isEmpty());
    EXPECT_EQ(result.errorSentence(), kFailed + QLatin1Char(' ') + result.writerError);
}

// The group has no traits yet: gathering its evaluation stores the default ones, which fails while
// another program holds the store. The store's own text is not for the teacher.
TEST_F(ExportServiceTest, RecordsThatCannotBeGatheredWriteNothingAndKeepTheStoresTextApart) {
    // Taken after SetUp has stored its records, because those writes need the store free. The lock
    // lasts until the test ends, so the export meets it throughout.
    test::StoreWriteLock lock(temp.storePath());
    ASSERT_TRUE(lock.held());
    const RegisterExportResult result = run(request(ExportFormat::excel, out.path()));
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.gatherError.isEmpty());
    EXPECT_TRUE(result.writerError.isEmpty());
    EXPECT_EQ(result.errorSentence(), kFailed);
    // The failure comes before any output, so the chosen folder holds not even a partial workbook.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

} // namespace
} // namespace tavoru

// tavoru-cli as a teacher runs it: the real program on a data folder, against a local backend.
#include "Alumno.h"
#include "AwaitTask.h"
#include "CentroTrabajo.h"
#include "CliCommands.h"
#include "CliProcess.h"
#include "DemoSeederService.h"
#include "Grupo.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "LocalBackendProcess.h"
#include "LocalRasgoEvaluacionRepository.h"
#include "SessionStore.h"
#include "SupabaseClient.h"
#include "TempStore.h"
#include "Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavoru;

namespace {

const QString kCli = QStringLiteral(TAVORU_CLI_PATH);

const QByteArray kCentros =
    R"([{"id":"c1","nombre":"Telesecundaria 12","clave":null,"sector":null,"zona":null,"comunidad":null,"isDeleted":false}])";
const QByteArray kGrupos =
    R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A","cicloEscolar":"2025-2026","isDeleted":false}])";
const QByteArray kAlumnos =
    R"([{"id":"a1","grupoId":"g1","matricula":null,"apellidoPaterno":"Paz","apellidoMaterno":null,"nombres":"Ana",)"
    R"("genero":"Femenino","edad":12,"observaciones":null,"curp":null,"isDeleted":false}])";

// Two active groups and a deleted one, for the register exports.
const QByteArray kTresGrupos =
    R"([{"id":"g1","centroTrabajoId":"c1","grado":"Primer grado","grupoLetra":"A","cicloEscolar":"2025-2026","isDeleted":false},)"
    R"({"id":"g2","centroTrabajoId":"c1","grado":"Segundo grado","grupoLetra":"B","cicloEscolar":"2025-2026","isDeleted":false},)"
    R"({"id":"g3","centroTrabajoId":"c1","grado":"Tercer grado","grupoLetra":"C","cicloEscolar":"2025-2026","isDeleted":true}])";

// The sheet names of a workbook as openpyxl reads it; empty when it does not open.
QStringList sheetNames(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLSX_READER_SCRIPT), path});
    if (!reader.waitForFinished(60000)) {
        reader.kill();
        reader.waitForFinished();
        ADD_FAILURE() << "openpyxl reader did not end";
        return {};
    }
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    QStringList names;
    const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    for (const QJsonValue& sheet : book[QStringLiteral("sheets")].toArray())
        names.append(sheet[QStringLiteral("name")].toString());
    return names;
}

// The records of a document in their own key order: the backend answers with its column order.
template <typename T> QByteArray canonical(const QByteArray& text) {
    return recordArrayJson(parseRecordArray<T, QList<T>>(text));
}

using CliRun = test::CliProcessRun;

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile env(envFile());
        ASSERT_TRUE(env.open(QIODevice::WriteOnly));
        env.write(QStringLiteral("SUPABASE_URL=%1\nSUPABASE_ANON_KEY=%2\n")
                      .arg(server.url(), server.anonKey())
                      .toUtf8());
    }

    QString envFile() const { return temp.dir() + QStringLiteral("/nube.env"); }
    KeyValueStore& store() { return temp.store(); }

    // Signs a teacher up as the application does, which leaves the session in the data folder.
    void signUp() { signIn(temp.dir(), true); }
    void signIn(const QString& dataDir, bool newAccount) {
        SupabaseClient::Options options;
        options.url = QUrl(server.url());
        options.anonKey = server.anonKey();
        options.sessionStore = std::make_shared<FileSessionStore>(dataDir + QStringLiteral("/session.json"));
        SupabaseClient client(std::move(options));
        if (newAccount)
            test::await(client.signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
        else
            test::await(
                client.signInWithPassword(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
        ASSERT_TRUE(QFile::exists(dataDir + QStringLiteral("/session.json")));
    }

    CliRun run(const QString& arguments, const QString& envFileOverride = {}) {
        return runIn(temp.dir(), arguments, envFileOverride);
    }
    // In another data folder: another computer of the same teacher.
    CliRun runIn(const QString& dataDir, const QString& arguments, const QString& envFileOverride = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAVORU_DATA_DIR"), dataDir);
        environment.insert(QStringLiteral("TAVORU_ENV_FILE"),
                           envFileOverride.isEmpty() ? envFile() : envFileOverride);
        // No keychain answers, so the program keeps the session in the data folder and never touches the
        // keychain of whoever runs the tests.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(kCli, arguments.split(QLatin1Char(' ')));
        return test::finishCliProcess(process, QStringLiteral("tavoru-cli ") + arguments);
    }

    test::TempStore temp;
    test::LocalBackendProcess server;
};

} // namespace

TEST_F(CliTest, SyncUploadsAndDownloadsWithTheStoredSession) {
    signUp();
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("centros_trabajo"), kCentros)
                      .setDocumentText(QStringLiteral("grupos"), kGrupos)
                      .setDocumentText(QStringLiteral("alumnos"), kAlumnos));
    const CliRun upload = run(QStringLiteral("sync upload"));
    ASSERT_EQ(upload.code, kCliOk) << upload.err.toStdString();
    EXPECT_TRUE(upload.out.contains(QStringLiteral("ana@example.com"))) << upload.out.toStdString();

    store().write(WriteBatch().clearAll());
    const CliRun download = run(QStringLiteral("sync download"));
    ASSERT_EQ(download.code, kCliOk) << download.err.toStdString();
    EXPECT_EQ(canonical<CentroTrabajo>(*store().documentText(QStringLiteral("centros_trabajo"))), kCentros);
    EXPECT_EQ(canonical<Grupo>(*store().documentText(QStringLiteral("grupos"))), kGrupos);
    EXPECT_EQ(canonical<Alumno>(*store().documentText(QStringLiteral("alumnos"))), kAlumnos);

    // The emptied store the download replaced was kept first.
    const CliRun list = run(QStringLiteral("backup list"));
    ASSERT_EQ(list.code, kCliOk) << list.err.toStdString();
    EXPECT_EQ(list.out.count(QLatin1Char('\n')), 1) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(QStringLiteral("Antes de descargar desde la nube")))
        << list.out.toStdString();
}

// Two computers of one teacher from the command line: what waits, what travels, and a correction made
// on one that the other, offering all it has again, never undoes.
TEST_F(CliTest, TwoComputersStayInStepThroughSyncAndStatus) {
    signUp();
    QTemporaryDir home;
    ASSERT_NO_FATAL_FAILURE(signIn(home.path(), false));
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("centros_trabajo"), kCentros)
                      .setDocumentText(QStringLiteral("grupos"), kGrupos)
                      .setDocumentText(QStringLiteral("alumnos"), kAlumnos));
    CliRun status = run(QStringLiteral("sync status"));
    ASSERT_EQ(status.code, kCliOk) << status.err.toStdString();
    EXPECT_TRUE(
        status.out.startsWith(QStringLiteral("Cambios por subir: 3 (1 escuela, 1 grupo, 1 alumno)\n")))
        << status.out.toStdString();
    CliRun sync = run(QStringLiteral("sync"));
    ASSERT_EQ(sync.code, kCliOk) << sync.err.toStdString();
    EXPECT_TRUE(sync.out.contains(QStringLiteral("3 cambios subidos"))) << sync.out.toStdString();
    sync = runIn(home.path(), QStringLiteral("sync"));
    ASSERT_EQ(sync.code, kCliOk) << sync.err.toStdString();
    EXPECT_TRUE(sync.out.contains(QStringLiteral("3 cambios recibidos"))) << sync.out.toStdString();

    // At school: the student's name corrected (through a backup edited and restored).
    const QString file = temp.dir() + QStringLiteral("/copia.json");
    ASSERT_EQ(run(QStringLiteral("backup create ") + file).code, kCliOk);
    QFile backup(file);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    const QByteArray corrected = backup.readAll().replace("Ana", "Anais");
    backup.close();
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
    backup.write(corrected);
    backup.close();
    ASSERT_EQ(run(QStringLiteral("backup restore ") + file).code, kCliOk);
    status = run(QStringLiteral("sync status"));
    EXPECT_TRUE(status.out.startsWith(QStringLiteral("Cambios por subir: 1 (1 alumno)\n")))
        << status.out.toStdString();
    ASSERT_EQ(run(QStringLiteral("sync")).code, kCliOk);

    // At home, the old name is offered again with everything else; the correction stays and arrives.
    ASSERT_EQ(runIn(home.path(), QStringLiteral("sync upload --todo")).code, kCliOk);
    ASSERT_EQ(runIn(home.path(), QStringLiteral("sync")).code, kCliOk);
    const KeyValueStore homeStore(home.path() + QStringLiteral("/tavoru.sqlite"));
    EXPECT_TRUE(homeStore.documentText(QStringLiteral("alumnos"))->contains("\"Anais\""));
    status = runIn(home.path(), QStringLiteral("sync status"));
    EXPECT_TRUE(status.out.startsWith(QStringLiteral("Cambios por subir: ninguno\n")))
        << status.out.toStdString();
    ASSERT_EQ(run(QStringLiteral("sync")).code, kCliOk);
    EXPECT_TRUE(store().documentText(QStringLiteral("alumnos"))->contains("\"Anais\""));
}

TEST_F(CliTest, SyncDownloadWithoutARestorePointChangesNothing) {
    signUp();
    store().setDocumentText(QStringLiteral("centros_trabajo"), kCentros);
    ASSERT_EQ(run(QStringLiteral("sync upload")).code, kCliOk);
    store().setDocumentText(QStringLiteral("grupos"), kGrupos);
    QFile blocker(temp.dir() + QStringLiteral("/respaldos"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const CliRun download = run(QStringLiteral("sync download"));
    EXPECT_EQ(download.code, kCliFailed);
    EXPECT_TRUE(download.err.contains(QStringLiteral("No se pudo crear el punto de restauración")))
        << download.err.toStdString();
    EXPECT_TRUE(download.out.isEmpty()) << download.out.toStdString();
    EXPECT_EQ(*store().documentText(QStringLiteral("grupos")), kGrupos);
}

TEST_F(CliTest, RestorePointsAreWrittenBeforeReplacingAndListedNewestFirst) {
    const QString folder = temp.dir() + QStringLiteral("/respaldos");
    CliRun list = run(QStringLiteral("backup list"));
    ASSERT_EQ(list.code, kCliOk) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("No hay puntos de restauración en %1.\n").arg(folder));

    store().setDocumentText(QStringLiteral("centros_trabajo"), kCentros);
    const QString file = temp.dir() + QStringLiteral("/copia.json");
    ASSERT_EQ(run(QStringLiteral("backup create ") + file).code, kCliOk);
    store().setDocumentText(QStringLiteral("grupos"), kGrupos);

    const CliRun restore = run(QStringLiteral("backup restore ") + file);
    ASSERT_EQ(restore.code, kCliOk) << restore.err.toStdString();
    EXPECT_EQ(store().keys(), QStringList{QStringLiteral("centros_trabajo")});
    // The output names the restore point, which holds the groups the restore replaced.
    const QStringList points = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(points.size(), 1);
    const QString point = folder + QLatin1Char('/') + points.first();
    EXPECT_TRUE(restore.out.contains(point)) << restore.out.toStdString();
    QFile saved(point);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("\"clave\":\"grupos\""));

    ASSERT_EQ(run(QStringLiteral("demo clear")).code, kCliOk);
    list = run(QStringLiteral("backup list"));
    ASSERT_EQ(list.code, kCliOk) << list.err.toStdString();
    const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << list.out.toStdString();
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("Antes de remover la escuela demo")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("Antes de restaurar un respaldo")))
        << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral(" KB ")));
    EXPECT_TRUE(lines.at(1).endsWith(point)) << lines.at(1).toStdString();
}

TEST_F(CliTest, DemoSchoolIsSeededAndClearedBesideTheTeachersOwn) {
    store().setDocumentText(QStringLiteral("centros_trabajo"), kCentros);
    const QByteArray demoMark = QByteArray("\"") + DemoSeederService::kClaveDemo.data() + '"';

    const CliRun seed = run(QStringLiteral("demo seed"));
    ASSERT_EQ(seed.code, kCliOk) << seed.err.toStdString();
    EXPECT_TRUE(store().documentText(QStringLiteral("centros_trabajo"))->contains(demoMark));
    EXPECT_TRUE(store().documentText(QStringLiteral("centros_trabajo"))->contains("\"c1\""));
    EXPECT_FALSE(canonical<Alumno>(*store().documentText(QStringLiteral("alumnos"))).isEmpty());

    const CliRun clear = run(QStringLiteral("demo clear"));
    ASSERT_EQ(clear.code, kCliOk) << clear.err.toStdString();
    EXPECT_EQ(canonical<CentroTrabajo>(*store().documentText(QStringLiteral("centros_trabajo"))), kCentros);
    EXPECT_EQ(*store().documentText(QStringLiteral("alumnos")), QByteArray("[]"));
}

// Asked for its version, the program answers before it opens anything: no store, no data folder,
// no cloud settings.
TEST(CliVersion, AnswersWithoutTouchingTheDataFolder) {
    QTemporaryDir root;
    const QString dataDir = root.filePath(QStringLiteral("datos"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVORU_DATA_DIR"), dataDir);
    environment.insert(QStringLiteral("TAVORU_ENV_FILE"), root.filePath(QStringLiteral("no-existe.env")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kCli, {QStringLiteral("--version")});
    const CliRun result = test::finishCliProcess(process, QStringLiteral("tavoru-cli --version"));
    EXPECT_EQ(result.code, kCliOk) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("Tavoru %1\n").arg(QLatin1String(kAppVersion)));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Tavoru \\d+\\.\\d+\\.\\d+\n$")).match(result.out).hasMatch());
    EXPECT_FALSE(QFileInfo::exists(dataDir));
}

TEST_F(CliTest, FailuresEndWithTheirCodeAndChangeNothing) {
    struct Case {
        const char* arguments;
        QByteArray centros;
        bool withSettings;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"sync upload", kCentros, true, kCliNotSignedIn, "No hay una sesión iniciada"},
        {"sync download", kCentros, true, kCliNotSignedIn, "No hay una sesión iniciada"},
        {"sync download", kCentros, false, kCliNoBackend, "no-existe.env"},
        // The store holds a document that does not read: the command fails instead of waiting forever.
        {"demo clear", R"([{"id":"c1",)", true, kCliFailed, "No se pudo borrar la escuela de demostración"},
        {"demo seed", R"([{"id":"c1",)", true, kCliFailed, "No se pudo crear la escuela de demostración"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        store().write(WriteBatch().clearAll().setDocumentText(QStringLiteral("centros_trabajo"), c.centros));
        const CliRun result = run(QString::fromUtf8(c.arguments),
                                  c.withSettings ? QString() : temp.dir() + QStringLiteral("/no-existe.env"));
        EXPECT_EQ(result.code, c.code) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_EQ(store().keys(), QStringList{QStringLiteral("centros_trabajo")});
        EXPECT_EQ(*store().documentText(QStringLiteral("centros_trabajo")), c.centros);
    }
}

class CliExportTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        store().write(WriteBatch()
                          .setDocumentText(QStringLiteral("centros_trabajo"), kCentros)
                          .setDocumentText(QStringLiteral("grupos"), kTresGrupos)
                          .setDocumentText(QStringLiteral("alumnos"), kAlumnos));
    }

    // `arguments` with DIR standing for the output folder.
    CliRun exportTo(const char* arguments) {
        return run(QStringLiteral("export ") +
                   QString::fromUtf8(arguments).replace(QStringLiteral("DIR"), folder()));
    }
    QString folder() const { return temp.dir() + QStringLiteral("/salida"); }
    QStringList written() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(CliExportTest, WritesTheRegisterAndNeverOverwritesAnEarlierOne) {
    const CliRun first = exportTo("--grupo g1 --trimestre 1 --carpeta DIR");
    ASSERT_EQ(first.code, kCliOk) << first.err.toStdString();
    const QString path = first.out.trimmed();
    EXPECT_EQ(path, folder() + QStringLiteral("/Registro_Primer grado _A_ - 2025-2026_T1.xlsx"));
    EXPECT_EQ(
        sheetNames(path).mid(0, 3),
        (QStringList{QStringLiteral("ALUMNOS"), QStringLiteral("ASISTENCIAS"), QStringLiteral("LENGUAJES")}));
    EXPECT_EQ(sheetNames(path).last(), QStringLiteral("CONCENTRADO T1"));

    const CliRun second = exportTo("--grupo g1 --trimestre 1 --carpeta DIR --sin-evaluacion");
    ASSERT_EQ(second.code, kCliOk) << second.err.toStdString();
    EXPECT_EQ(second.out.trimmed(),
              folder() + QStringLiteral("/Registro_Primer grado _A_ - 2025-2026_T1 (1).xlsx"));
    EXPECT_EQ(sheetNames(second.out.trimmed()),
              (QStringList{QStringLiteral("ALUMNOS"), QStringLiteral("ASISTENCIAS")}));

    // The students list alone as a document, without any display.
    for (const char* formato : {"pdf", "word"}) {
        const QByteArray arguments = QByteArray("--grupo g1 --trimestre 1 --carpeta DIR --sin-asistencias "
                                                "--sin-evaluacion --sin-concentrado --formato ") +
                                     formato;
        const CliRun document = exportTo(arguments.constData());
        ASSERT_EQ(document.code, kCliOk) << document.err.toStdString();
        QFile file(document.out.trimmed());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << document.out.toStdString();
        EXPECT_TRUE(file.read(4).startsWith(qstrcmp(formato, "pdf") == 0 ? "%PDF" : "PK"));
    }
    EXPECT_EQ(written().size(), 4);
}

// The day of the export is the real one here, so the school's calendar is laid around it: a first
// trimester under way, with a public holiday last week.
TEST_F(CliExportTest, TheDefaultPeriodEndsTodayAndTheCurpComesOnlyWhenAsked) {
    const QDate today = QDate::currentDate();
    QDate festivo = today.addDays(-7);
    while (festivo.dayOfWeek() > 5)
        festivo = festivo.addDays(1);
    const auto iso = [](const QDate& day) { return day.toString(Qt::ISODate); };
    const QString calendario =
        QStringLiteral(
            R"([{"id":"cal-c1","centro_trabajo_id":"c1","ciclo_nombre":"2025-2026",)"
            R"("t1_inicio":"%1","t1_fin":"%2","t2_inicio":"%3","t2_fin":"%4","t3_inicio":"%5",)"
            R"("t3_fin":"%6","eventos_especiales":[{"tipo":"festivo","fecha":"%7"}],"is_active":true}])")
            .arg(iso(today.addDays(-40)), iso(today.addDays(40)), iso(today.addDays(41)),
                 iso(today.addDays(120)), iso(today.addDays(121)), iso(today.addDays(200)), iso(festivo));
    store().write(WriteBatch()
                      .setDocumentText(QStringLiteral("calendarios_escolares"), calendario.toUtf8())
                      .setDocumentText(
                          QStringLiteral("alumnos"),
                          QByteArray(kAlumnos).replace(R"("curp":null)", R"("curp":"PAAA130101MVZZNN09")")));

    const auto workbook = [](const QString& path) {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLSX_READER_SCRIPT), path});
        EXPECT_TRUE(reader.waitForFinished(60000));
        QHash<QString, QJsonObject> sheets;
        for (const QJsonValue& sheet :
             QJsonDocument::fromJson(reader.readAllStandardOutput())[QStringLiteral("sheets")].toArray())
            sheets.insert(sheet[QStringLiteral("name")].toString(),
                          sheet[QStringLiteral("cells")].toObject());
        return sheets;
    };
    const CliRun plain = exportTo("--grupo g1 --trimestre 1 --carpeta DIR --sin-evaluacion");
    ASSERT_EQ(plain.code, kCliOk) << plain.err.toStdString();
    const QHash<QString, QJsonObject> withoutCurp = workbook(plain.out.trimmed());
    EXPECT_FALSE(withoutCurp.value(QStringLiteral("ALUMNOS")).contains(QStringLiteral("D6")))
        << "an empty cell";
    EXPECT_EQ(
        withoutCurp.value(QStringLiteral("ALUMNOS"))[QStringLiteral("C6")][QStringLiteral("v")].toString(),
        QStringLiteral("PAZ ANA"));

    const CliRun curp = exportTo("--grupo g1 --trimestre 1 --carpeta DIR --sin-evaluacion --incluir-curp");
    ASSERT_EQ(curp.code, kCliOk) << curp.err.toStdString();
    const QHash<QString, QJsonObject> sheets = workbook(curp.out.trimmed());
    EXPECT_EQ(sheets.value(QStringLiteral("ALUMNOS"))[QStringLiteral("D6")][QStringLiteral("v")].toString(),
              QStringLiteral("PAAA130101MVZZNN09"));

    // The day columns run to the last weekday up to today; the student's cell under the holiday holds "-".
    QDate last;
    QString studentCell;
    const QJsonObject asistencias = sheets.value(QStringLiteral("ASISTENCIAS"));
    for (auto cell = asistencias.constBegin(); cell != asistencias.constEnd(); ++cell) {
        const QDate day =
            QDate::fromString(cell.value()[QStringLiteral("v")].toString(), QStringLiteral("dd/MM/yyyy"));
        last = std::max(last, day);
        if (day == festivo) {
            const qsizetype digits = cell.key().indexOf(QRegularExpression(QStringLiteral("[0-9]")));
            studentCell = cell.key().left(digits) + QString::number(cell.key().mid(digits).toInt() + 1);
        }
    }
    QDate lastWeekday = today;
    while (lastWeekday.dayOfWeek() > 5)
        lastWeekday = lastWeekday.addDays(-1);
    EXPECT_EQ(last, lastWeekday);
    EXPECT_EQ(asistencias[studentCell][QStringLiteral("v")].toString(), QStringLiteral("-"))
        << studentCell.toStdString();
}

TEST_F(CliExportTest, AllGroupsWritesOneFileEachAndReportsAFailureWithoutStopping) {
    const CliRun all =
        exportTo("--todos-los-grupos --trimestre 2 --carpeta DIR --desde 2025-12-01 --hasta 2026-01-31");
    ASSERT_EQ(all.code, kCliOk) << all.err.toStdString();
    EXPECT_EQ(all.out.trimmed().split(QLatin1Char('\n')).size(), 2) << all.out.toStdString();
    EXPECT_EQ(written().size(), 2);

    // g1's traits no longer read: its register fails, g2's is still written.
    store().setDocumentText(recordkinds::rasgos().documentKey(QStringLiteral("g1")), "[{");
    const CliRun partial = exportTo("--todos-los-grupos --trimestre 2 --carpeta DIR");
    EXPECT_EQ(partial.code, kCliFailed);
    EXPECT_TRUE(partial.err.contains(QStringLiteral("No se pudo exportar el grupo Primer grado \"A\"")))
        << partial.err.toStdString();
    EXPECT_EQ(partial.out.trimmed(),
              folder() + QStringLiteral("/Registro_Segundo grado _B_ - 2025-2026_T2 (1).xlsx"));
    EXPECT_EQ(written().size(), 3);
}

TEST_F(CliExportTest, MistakesAreRefusedInSpanishAndWriteNothing) {
    QFile blocker(temp.dir() + QStringLiteral("/archivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    struct Case {
        const char* arguments;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"--grupo nada --trimestre 1", kCliFailed, "El grupo «nada» no existe."},
        {"--grupo g3 --trimestre 1", kCliFailed, "El grupo «g3» no existe."},
        {"--grupo g1 --trimestre 4", kCliUsage, "El trimestre debe ser 1, 2 o 3"},
        {"--grupo g1", kCliUsage, "El trimestre debe ser 1, 2 o 3"},
        {"--trimestre 1", kCliUsage, "Indica un grupo con --grupo ID o todos con --todos-los-grupos"},
        {"--grupo g1 --todos-los-grupos --trimestre 1", kCliUsage, "Indica un grupo"},
        {"--grupo g1 --trimestre 1 --formato xls", kCliUsage, "Valor desconocido para --formato: «xls»"},
        {"--grupo g1 --trimestre 1 --detalle breve", kCliUsage, "Valor desconocido para --detalle: «breve»"},
        {"--grupo g1 --trimestre 1 --nombres-evaluacion minusculas", kCliUsage,
         "Valor desconocido para --nombres-evaluacion: «minusculas»"},
        {"--grupo g1 --trimestre 1 --color rojo", kCliUsage, "Opción desconocida para «export»: --color"},
        {"--grupo g1 --trimestre 1 --carpeta", kCliUsage, "Falta el valor de --carpeta."},
        {"--grupo g1 --trimestre 1 --desde 2025-09-01", kCliUsage, "--desde y --hasta juntas"},
        {"--grupo g1 --trimestre 1 --desde 2025-09-31 --hasta 2025-10-01", kCliUsage,
         "Fecha no válida para --desde: «2025-09-31»"},
        {"--grupo g1 --trimestre 1 --desde 2025-10-02 --hasta 2025-10-01", kCliUsage,
         "El periodo está invertido"},
        {"--grupo g1 --trimestre 1 --formato word", kCliUsage,
         "El formato word sólo está disponible exportando únicamente los alumnos"},
        {"--grupo g1 --trimestre 1 --sin-alumnos --sin-asistencias --sin-evaluacion --sin-concentrado",
         kCliUsage, "No hay nada que exportar"},
        {"--grupo g1 --trimestre 1 --carpeta ARCHIVO", kCliFailed, "No se pudo exportar el grupo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        QString arguments = QString::fromUtf8(c.arguments);
        if (!arguments.contains(QStringLiteral("--carpeta")))
            arguments += QStringLiteral(" --carpeta DIR");
        arguments.replace(QStringLiteral("ARCHIVO"), blocker.fileName());
        const CliRun result = exportTo(arguments.toUtf8().constData());
        EXPECT_EQ(result.code, c.code) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(written().isEmpty()) << written().join(QLatin1Char(' ')).toStdString();
    }
}

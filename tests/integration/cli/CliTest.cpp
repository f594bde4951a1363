// tavoru-cli as a teacher runs it: the real program on a data folder, against a local backend.
#include "Alumno.h"
#include "AwaitTask.h"
#include "CentroTrabajo.h"
#include "CliCommands.h"
#include "DemoSeederService.h"
#include "Grupo.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "LocalBackendProcess.h"
#include "SessionStore.h"
#include "SupabaseClient.h"
#include "TempStore.h"

#include <QFile>
#include <QProcess>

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

// The records of a document in their own key order: the backend answers with its column order.
template <typename T> QByteArray canonical(const QByteArray& text) {
    return recordArrayJson(parseRecordArray<T, QList<T>>(text));
}

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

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
    void signUp() {
        SupabaseClient::Options options;
        options.url = QUrl(server.url());
        options.anonKey = server.anonKey();
        options.sessionStore =
            std::make_shared<FileSessionStore>(temp.dir() + QStringLiteral("/session.json"));
        SupabaseClient client(std::move(options));
        test::await(client.signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123")));
        ASSERT_TRUE(QFile::exists(temp.dir() + QStringLiteral("/session.json")));
    }

    CliRun run(const QString& arguments, const QString& envFileOverride = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAVORU_DATA_DIR"), temp.dir());
        environment.insert(QStringLiteral("TAVORU_ENV_FILE"),
                           envFileOverride.isEmpty() ? envFile() : envFileOverride);
        // No keychain answers, so the program keeps the session in the data folder and never touches the
        // keychain of whoever runs the tests.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(kCli, arguments.split(QLatin1Char(' ')));
        CliRun result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "tavoru-cli " << arguments.toStdString() << " did not end";
            return result;
        }
        if (process.exitStatus() == QProcess::NormalExit)
            result.code = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    test::TempStore temp;
    test::LocalBackendProcess server;
};

} // namespace

TEST_F(CliTest, SyncUploadsAndDownloadsWithTheStoredSession) {
    signUp();
    store().write(WriteBatch()
                      .setText(QStringLiteral("centros_trabajo"), kCentros)
                      .setText(QStringLiteral("grupos"), kGrupos)
                      .setText(QStringLiteral("alumnos"), kAlumnos));
    const CliRun upload = run(QStringLiteral("sync upload"));
    ASSERT_EQ(upload.code, kCliOk) << upload.err.toStdString();
    EXPECT_TRUE(upload.out.contains(QStringLiteral("ana@example.com"))) << upload.out.toStdString();

    store().write(WriteBatch().clearAll());
    const CliRun download = run(QStringLiteral("sync download"));
    ASSERT_EQ(download.code, kCliOk) << download.err.toStdString();
    EXPECT_EQ(canonical<CentroTrabajo>(*store().text(QStringLiteral("centros_trabajo"))), kCentros);
    EXPECT_EQ(canonical<Grupo>(*store().text(QStringLiteral("grupos"))), kGrupos);
    EXPECT_EQ(canonical<Alumno>(*store().text(QStringLiteral("alumnos"))), kAlumnos);
}

TEST_F(CliTest, DemoSchoolIsSeededAndClearedBesideTheTeachersOwn) {
    store().setText(QStringLiteral("centros_trabajo"), kCentros);
    const QByteArray demoMark = QByteArray("\"") + DemoSeederService::kClaveDemo.data() + '"';

    const CliRun seed = run(QStringLiteral("demo seed"));
    ASSERT_EQ(seed.code, kCliOk) << seed.err.toStdString();
    EXPECT_TRUE(store().text(QStringLiteral("centros_trabajo"))->contains(demoMark));
    EXPECT_TRUE(store().text(QStringLiteral("centros_trabajo"))->contains("\"c1\""));
    EXPECT_FALSE(canonical<Alumno>(*store().text(QStringLiteral("alumnos"))).isEmpty());

    const CliRun clear = run(QStringLiteral("demo clear"));
    ASSERT_EQ(clear.code, kCliOk) << clear.err.toStdString();
    EXPECT_EQ(canonical<CentroTrabajo>(*store().text(QStringLiteral("centros_trabajo"))), kCentros);
    EXPECT_EQ(*store().text(QStringLiteral("alumnos")), QByteArray("[]"));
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
        store().write(WriteBatch().clearAll().setText(QStringLiteral("centros_trabajo"), c.centros));
        const CliRun result = run(QString::fromUtf8(c.arguments),
                                  c.withSettings ? QString() : temp.dir() + QStringLiteral("/no-existe.env"));
        EXPECT_EQ(result.code, c.code) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_EQ(store().keys(), QStringList{QStringLiteral("centros_trabajo")});
        EXPECT_EQ(*store().text(QStringLiteral("centros_trabajo")), c.centros);
    }
}

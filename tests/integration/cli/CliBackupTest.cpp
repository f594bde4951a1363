// `tavoru-cli backup restore` as a teacher runs it, with files that must be refused whole.
#include "BackupService.h"
#include "CliCommands.h"
#include "CliProcess.h"
#include "KeyValueStore.h"
#include "TempStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavoru;

namespace {

const QString kCli = QStringLiteral(TAVORU_CLI_PATH);

QString alumno(int i, const QString& edad) {
    return QStringLiteral(R"({"id":"a%1","grupoId":"g1","apellidoPaterno":"Paz","nombres":"Ana %1",)"
                          R"("genero":"Femenino","edad":%2,"isDeleted":false})")
        .arg(i)
        .arg(edad);
}

// 25 students that read and a 26th whose age is a word.
QString alumnosWithOneBad() {
    QStringList records;
    for (int i = 1; i <= 25; ++i)
        records.append(alumno(i, QStringLiteral("12")));
    records.append(alumno(26, QStringLiteral("\"doce\"")));
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

QByteArray backupHolding(const QString& key, const QString& document) {
    const QJsonObject entry{{QStringLiteral("clave"), key},
                            {QStringLiteral("tipo"), QStringLiteral("texto")},
                            {QStringLiteral("valor"), document}};
    const QJsonObject backup{{QStringLiteral("formato"), QStringLiteral("tavoru-respaldo")},
                             {QStringLiteral("version"), 1},
                             {QStringLiteral("creado"), QStringLiteral("2025-09-01T10:15:00.000-06:00")},
                             {QStringLiteral("claves"), QJsonArray{entry}}};
    return QJsonDocument(backup).toJson();
}

// Every key of the store with its value, as one text.
QByteArray snapshot(const KeyValueStore& store) {
    return BackupService::serialize(store, QDateTime(QDate(2025, 9, 1), QTime(10, 0)));
}

using CliRun = test::CliProcessRun;

class CliBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        store().setDocumentText(
            QStringLiteral("alumnos"),
            (QLatin1Char('[') + alumno(1, QStringLiteral("13")) + QLatin1Char(']')).toUtf8());
        store().setBool(QStringLiteral("settings_auto_sync_enabled"), false);
    }

    KeyValueStore& store() { return temp.store(); }
    QString restorePoints() const { return temp.dir() + QStringLiteral("/respaldos"); }

    CliRun restore(const QString& file) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAVORU_DATA_DIR"), temp.dir());
        environment.insert(QStringLiteral("TAVORU_ENV_FILE"), temp.dir() + QStringLiteral("/no-existe.env"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(kCli, {QStringLiteral("backup"), QStringLiteral("restore"), file});
        // A file that never ends or never answers must be refused at once, not waited on.
        return test::finishCliProcess(process, QStringLiteral("tavoru-cli backup restore ") + file);
    }

    test::TempStore temp;
};

} // namespace

TEST_F(CliBackupTest, OnlyRegularFilesAreReadAndAnythingElseIsRefusedAtOnce) {
    const QString fifo = temp.dir() + QStringLiteral("/respaldo-tubería");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = temp.dir() + QStringLiteral("/una-carpeta.json");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto before = snapshot(store());
    for (const QString& file : {QStringLiteral("/dev/zero"), fifo, folder}) {
        SCOPED_TRACE(file.toStdString());
        const CliRun run = restore(file);
        EXPECT_EQ(run.code, kCliFailed);
        EXPECT_TRUE(
            run.saidLine(QStringLiteral("No se pudo leer el respaldo %1: no es un archivo común.").arg(file)))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(snapshot(store()), before);
        EXPECT_FALSE(QFileInfo::exists(restorePoints())) << "nothing was replaced, so no point was needed";
    }
}

TEST_F(CliBackupTest, ABackupWithOneDamagedRecordIsRefusedWholeWithItsPlace) {
    const QString file = temp.dir() + QStringLiteral("/respaldo.json");
    QFile backup(file);
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write(backupHolding(QStringLiteral("alumnos"), alumnosWithOneBad()));
    backup.close();
    const auto before = snapshot(store());

    const CliRun run = restore(file);
    EXPECT_EQ(run.code, kCliFailed);
    EXPECT_TRUE(run.saidLine(QStringLiteral("El respaldo tiene un registro dañado en «alumnos», posición 26: "
                                            "campo \"edad\": no es entero")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(snapshot(store()), before);
}

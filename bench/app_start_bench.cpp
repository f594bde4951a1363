// Cold start of the real program, offscreen, to the first frame of the dashboard for the large teacher:
// a new process per start, from exec to the moment the window's first frame holding the dashboard is
// flushed.
//
// The folder prepared once holds the large teacher's store, a signed-in session that needs no refresh,
// the teacher's profile and a backend address where nothing listens, so the program goes straight to
// the dashboard without any network. The folder is a temporary one, or $APP_START_BENCH_DIR when set
// (it is then kept, to run the program by hand on the same data).
//
// The frame is seen from outside: Qt's widget painting log (qt.widgets.painting) names each widget it
// draws and each flush to the window; the clock stops at the first flush after the dashboard's scroll
// area ("dashboardScroll", only built once its data is loaded) was drawn. The process is then killed.
// The counter pico_memoria_MB is the largest peak resident memory (VmHWM) of those starts, read
// when the dashboard's frame is out.
#include "BigTeacher.h"
#include "KeyValueStore.h"
#include "PreferencesService.h"
#include "SessionJson.h"
#include "SessionStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace tavoru;

namespace {

constexpr int kStartDeadlineMs = 120000;

struct DataFolder {
    QString root;
    QString data;
};

DataFolder prepare(const QString& root) {
    const DataFolder folder{root, root + QStringLiteral("/data")};
    QDir().mkpath(folder.data);
    {
        KeyValueStore store(folder.data + QStringLiteral("/tavoru.sqlite"));
        bench::BigTeacher::generate(store);
        PreferencesService preferences(store);
        preferences.saveMaestroProfile(QStringLiteral("Ana"), QStringLiteral("López"),
                                       QStringLiteral("femenino"));
        preferences.saveProfileCheckOutcome(ProfileCheckOutcome::Ready);
    }
    Session session;
    session.accessToken = QStringLiteral("bench-access");
    session.refreshToken = QStringLiteral("bench-refresh");
    session.expiresAt = QDateTime::currentDateTimeUtc().addYears(10);
    session.user = {QStringLiteral("00000000-0000-4000-8000-000000000001"),
                    QStringLiteral("ana@example.com"),
                    {QStringLiteral("email")}};
    FileSessionStore(folder.data + QStringLiteral("/session.json")).save(sessionToStored(session));

    // Port 1 on loopback: privileged and unused, so every request is refused at once.
    QFile env(root + QStringLiteral("/.env"));
    if (!env.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(env.fileName()));
    env.write("SUPABASE_URL=http://127.0.0.1:1\nSUPABASE_ANON_KEY=bench\n");
    return folder;
}

const DataFolder& dataFolder() {
    static std::unique_ptr<QTemporaryDir> temporary;
    static const DataFolder folder = [] {
        QString root = qEnvironmentVariable("APP_START_BENCH_DIR");
        if (root.isEmpty()) {
            temporary = std::make_unique<QTemporaryDir>();
            root = temporary->path();
        }
        return prepare(QDir(root).absolutePath());
    }();
    return folder;
}

QProcessEnvironment startEnvironment(const DataFolder& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVORU_DATA_DIR"), folder.data);
    environment.insert(QStringLiteral("TAVORU_ENV_FILE"), folder.root + QStringLiteral("/.env"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    // No keychain answers: the session file is used, and no one's real keychain is touched.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    return environment;
}

// Reads the program's output until the first frame holding the dashboard is flushed; false when the
// program ends or the deadline passes first.
bool waitForDashboardFrame(QProcess& app, const QDeadlineTimer& deadline) {
    bool dashboardDrawn = false;
    while (!deadline.hasExpired()) {
        while (app.canReadLine()) {
            const QByteArray line = app.readLine();
            if (!line.startsWith("qt.widgets.painting: "))
                continue;
            if (line.contains("Drawing ") && line.contains("name=\"dashboardScroll\""))
                dashboardDrawn = true;
            else if (dashboardDrawn && line.contains("Flushing "))
                return true;
        }
        if (app.state() == QProcess::NotRunning)
            return false;
        app.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return false;
}

// The peak resident memory of a running process so far, in MB (0 when unknown).
double peakMemoryMB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void startToDashboard(benchmark::State& state) {
    const DataFolder& folder = dataFolder();
    const QProcessEnvironment environment = startEnvironment(folder);
    double peak = 0;
    for (auto _ : state) {
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        app.start(QStringLiteral(TAVORU_APP_PATH), {});
        const bool drawn = waitForDashboardFrame(app, QDeadlineTimer(kStartDeadlineMs));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        peak = std::max(peak, peakMemoryMB(app.processId()));
        app.kill();
        app.waitForFinished();
        if (!drawn) {
            state.SkipWithError("the dashboard was never drawn");
            break;
        }
    }
    state.counters["pico_memoria_MB"] = peak;
}

BENCHMARK(startToDashboard)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

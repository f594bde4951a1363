// The cloud copy of the large teacher, against tavoru-local-backend started on a free loopback port,
// measured on the wire: a small proxy (CountingProxy) relays every connection between the client and
// the server and counts the bytes each way (HTTP headers included) and the requests sent.
//
// Cases, run in this order, each once (the first push of the whole register takes some seconds); each
// starts with this computer in step with the cloud:
//   subida_completa             uploadLocalData of everything, into an empty cloud
//   sync_sin_cambios            the automatic sync of a new SyncService (a new start) with nothing changed
//   subida_tras_pase_de_lista   the push that follows one roll call of a group (45 marks)
//   subida_tras_una_calificacion the push that follows one grade changed
//   descarga_completa           the first sync of an empty data folder: the whole cloud, a page at a time
// Counters: bytes_enviados, bytes_recibidos, solicitudes, and for the download pico_memoria_MB, the peak
// resident memory (VmHWM) of this process during it (the peak is reset just before).
#include "Asistencia.h"
#include "BigTeacher.h"
#include "CountingProxy.h"
#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "LocalBackendProcess.h"
#include "RecordKinds.h"
#include "Services.h"
#include "SessionStore.h"
#include "SupabaseClient.h"
#include "Uuid.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace tavoru;

namespace {

std::unique_ptr<SupabaseClient> clientFor(const QString& url, const QString& key, const QString& dir) {
    SupabaseClient::Options options;
    options.url = QUrl(url);
    options.anonKey = key;
    options.sessionStore = std::make_shared<FileSessionStore>(dir + QStringLiteral("/session.json"));
    // A whole table in one request must not time out on a slow machine.
    options.timeoutMs = 600000;
    return std::make_unique<SupabaseClient>(std::move(options));
}

// The server, the proxy, the large teacher's data folder and a signed-up client going through the proxy.
struct World {
    QTemporaryDir dir;
    test::LocalBackendProcess backend;
    test::CountingProxy proxy{backend.port()};
    KeyValueStore store{dir.path() + QStringLiteral("/tavoru.sqlite")};
    bench::BigTeacher teacher = bench::BigTeacher::generate(store);
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<Services> services;
    bool uploaded = false;

    World() {
        client =
            clientFor(QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()), backend.anonKey(), dir.path());
        if (!QCoro::waitFor(client->signUp(QStringLiteral("ana@example.com"), QStringLiteral("secreta123"))))
            qFatal("sign-up failed");
        services = std::make_unique<Services>(store, *client);
    }

    // The cloud holds the whole register (for a case run on its own), and this computer is in step
    // with it: what the last case sent has come back once.
    void ensureInStep() {
        if (!uploaded && !QCoro::waitFor(services->sync.uploadLocalData()))
            qFatal("the full upload failed");
        uploaded = true;
        if (!QCoro::waitFor(services->sync.syncNow()).complete)
            qFatal("the sync failed");
    }
};

World& world() {
    static World instance;
    return instance;
}

qint64 peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Makes the next VmHWM reading the peak from now on.
void resetPeakResident() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Runs `operation` once per iteration (preparation untimed) and reports what went over the wire.
void onTheWire(benchmark::State& state, const std::function<void()>& prepare,
               const std::function<bool()>& operation) {
    World& w = world();
    test::CountingProxy::Totals totals;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        w.proxy.reset();
        state.ResumeTiming();
        if (!operation()) {
            state.SkipWithError("the sync operation failed");
            return;
        }
        totals = w.proxy.totals();
    }
    state.counters["bytes_enviados"] = double(totals.sent);
    state.counters["bytes_recibidos"] = double(totals.received);
    state.counters["solicitudes"] = double(totals.requests);
}

void fullUpload(benchmark::State& state) {
    World& w = world();
    onTheWire(
        state, [] {},
        [&] {
            const bool uploaded = QCoro::waitFor(w.services->sync.uploadLocalData());
            w.uploaded = w.uploaded || uploaded;
            return uploaded;
        });
}

// The automatic sync at start (a new process: a new SyncService on the same store) or on the timer.
bool automaticSync(World& w) {
    QCoro::waitFor(w.services->sync.autoUploadIfNeeded());
    return w.services->sync.pendingChangeCount() == 0;
}

// The push that follows an edit once the teacher stops.
bool pushAfterEdit(World& w) {
    QCoro::waitFor(w.services->sync.pushAfterEdit());
    return w.services->sync.pendingChangeCount() == 0;
}

void syncWithNothingChanged(benchmark::State& state) {
    World& w = world();
    onTheWire(
        state,
        [&] {
            w.ensureInStep();
            w.services = std::make_unique<Services>(w.store, *w.client);
        },
        [&] { return automaticSync(w); });
}

void pushAfterRollCall(benchmark::State& state) {
    World& w = world();
    int days = 0;
    onTheWire(
        state,
        [&] {
            w.ensureInStep();
            // A day after the marks of the large teacher, one more for each iteration.
            const QDate day = QDate(2026, 7, 1).addDays(days++);
            const QString key = recordkinds::asistencias().documentKey();
            WriteBatch batch;
            for (const QString& alumnoId : w.teacher.alumnoIds) {
                QByteArray json;
                JsonWriter writer(json);
                Asistencia(newUuid(), w.teacher.grupoIds.first(), alumnoId, day, EstadoAsistencia::presente)
                    .writeJson(writer);
                batch.appendRecord(key, json);
            }
            w.store.write(batch);
        },
        [&] { return pushAfterEdit(w); });
}

void pushAfterOneGrade(benchmark::State& state) {
    World& w = world();
    onTheWire(
        state,
        [&] {
            w.ensureInStep();
            const QString key = recordkinds::calificaciones().documentKey();
            const StoredRecord first = w.store.records(key, RecordQuery::slice(0, 1)).first();
            QJsonObject grade = QJsonDocument::fromJson(first.json).object();
            grade[QStringLiteral("valor")] = grade[QStringLiteral("valor")].toDouble() >= 5 ? 2.5 : 9.5;
            WriteBatch batch;
            batch.putRecord(key, first.position, QJsonDocument(grade).toJson(QJsonDocument::Compact));
            w.store.write(batch);
        },
        [&] { return pushAfterEdit(w); });
}

// A new computer: the same account, an empty data folder; the cloud's rows come down a page at a time.
void fullPull(benchmark::State& state) {
    World& w = world();
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Services> services;
    qint64 peakKb = 0;
    onTheWire(
        state,
        [&] {
            w.ensureInStep();
            services.reset();
            store.reset();
            dir = std::make_unique<QTemporaryDir>();
            store = std::make_unique<KeyValueStore>(dir->path() + QStringLiteral("/tavoru.sqlite"));
            services = std::make_unique<Services>(*store, *w.client);
            resetPeakResident();
        },
        [&] {
            const bool pulled = QCoro::waitFor(services->sync.syncNow()).complete;
            peakKb = peakResidentKb();
            return pulled;
        });
    state.counters["pico_memoria_MB"] = double(peakKb) / 1024.0;
}

constexpr auto kUnit = benchmark::kMillisecond;
BENCHMARK(fullUpload)->Name("subida_completa")->Iterations(1)->UseRealTime()->Unit(kUnit);
BENCHMARK(syncWithNothingChanged)->Name("sync_sin_cambios")->Iterations(1)->UseRealTime()->Unit(kUnit);
BENCHMARK(pushAfterRollCall)->Name("subida_tras_pase_de_lista")->Iterations(1)->UseRealTime()->Unit(kUnit);
BENCHMARK(pushAfterOneGrade)->Name("subida_tras_una_calificacion")->Iterations(1)->UseRealTime()->Unit(kUnit);
BENCHMARK(fullPull)->Name("descarga_completa")->Iterations(1)->UseRealTime()->Unit(kUnit);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

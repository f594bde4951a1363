// Median time for the student's record screen of a teacher with a large load to open: the store read,
// the cards built, laid out at 1100 × 900 and drawn once, as its first frame (goal: under 100 ms).
// Runs with QT_QPA_PLATFORM=offscreen.
#include "AppScope.h"
#include "AppShell.h"
#include "BigTeacher.h"
#include "CalendarioProvider.h"
#include "DialogService.h"
#include "GrupoProvider.h"
#include "KeyValueStore.h"
#include "PreferencesService.h"
#include "Services.h"
#include "SessionStore.h"
#include "StudentRecordPage.h"
#include "SupabaseClient.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tavoru;

namespace {

// A day of the generated school year, so the calendar is the same on every run.
const QDate kToday(2025, 10, 15);

// The application tree over the large teacher's store, with the first group's school calendar loaded as
// the dashboard loads it.
struct RecordWorld {
    QTemporaryDir dir;
    std::unique_ptr<SupabaseClient> backend;
    std::unique_ptr<Services> services;
    std::unique_ptr<AppShell> shell;
    Grupo grupo;

    RecordWorld() {
        KeyValueStore& store = bench::benchStore();
        bench::benchTeacher();
        SupabaseClient::Options options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:9"));
        options.anonKey = QStringLiteral("clave-de-banco");
        options.sessionStore =
            std::make_shared<FileSessionStore>(dir.path() + QStringLiteral("/session.json"));
        backend = std::make_unique<SupabaseClient>(std::move(options));
        services = std::make_unique<Services>(store, *backend);
        shell = std::make_unique<AppShell>(*services, std::make_shared<DialogService>());
        shell->resize(1100, 900);
        shell->show();
        for (const Grupo& g : GrupoProvider(store).loadAllGrupos()) {
            if (g.id() == bench::benchTeacher().grupoIds.first())
                grupo = g;
        }
        shell->scope().get<CalendarioProvider>().loadCalendario(
            grupo.centroTrabajoId(), services->preferences.getEstadoMexico(), kToday);
    }

    std::unique_ptr<StudentRecordPage> open() {
        auto page = std::make_unique<StudentRecordPage>(shell->scope(), grupo.id(), grupo.nombreGenerado(),
                                                        bench::benchTeacher().alumnoIds.at(20));
        page->resize(1100, 844);
        page->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(page->grab());
        return page;
    }
};

RecordWorld& world() {
    static RecordWorld instance;
    return instance;
}

void openRecord(benchmark::State& state) {
    RecordWorld& w = world();
    for (auto _ : state) {
        std::unique_ptr<StudentRecordPage> page = w.open();
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(openRecord)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

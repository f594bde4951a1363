// Median time for the student's record screen of a teacher with a large load to open: the store read,
// the cards built, laid out at 1100 × 900 and drawn once, as its first frame (goal: under 100 ms).
// Runs with QT_QPA_PLATFORM=offscreen.
#include "AppScope.h"
#include "BenchShell.h"
#include "BigTeacher.h"
#include "CalendarioProvider.h"
#include "GrupoProvider.h"
#include "Services.h"
#include "StudentRecordPage.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tavoru;

namespace {

// A day of the generated school year, so the calendar is the same on every run.
const QDate kToday(2025, 10, 15);

// The program's window over the large teacher's store, with the first group's school calendar loaded
// as the dashboard loads it.
struct RecordWorld {
    // Written first: the window and the group are taken from the store it fills.
    const bench::BigTeacher& teacher = bench::benchTeacher();
    bench::BenchShell shell{bench::benchStore()};
    Grupo grupo;

    RecordWorld() {
        for (const Grupo& g : GrupoProvider(bench::benchStore()).loadAllGrupos()) {
            if (g.id() == teacher.grupoIds.first())
                grupo = g;
        }
        shell.scope().get<CalendarioProvider>().loadCalendario(
            grupo.centroTrabajoId(), shell.services().preferences.getEstadoMexico(), kToday);
    }

    std::unique_ptr<StudentRecordPage> open() {
        auto page = std::make_unique<StudentRecordPage>(shell.scope(), grupo.id(), grupo.nombreGenerado(),
                                                        teacher.alumnoIds.at(20));
        if (!page->findChild<QWidget*>(QStringLiteral("trimestreCard")))
            qFatal("the bench's student has no record");
        bench::drawFirstFrame(*page);
        return page;
    }
};

void openRecord(benchmark::State& state) {
    static RecordWorld world;
    bench::timeOpening(state, [] { return world.open(); });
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

// Median time to build and lay out the monthly attendance grid of a large group with a full month
// of marks (goal: under 100 ms), and of one cell click with its repaint (goal: under 16 ms).
#include "AlumnoProvider.h"
#include "AppScope.h"
#include "AsistenciaCompletaPage.h"
#include "AsistenciaGridCanvas.h"
#include "AsistenciaProvider.h"
#include "BenchShell.h"
#include "CalendarioProvider.h"
#include "KeyValueStore.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tavoru;

namespace {

constexpr int kAlumnos = 45;
const QString kGrupo = QStringLiteral("grupo-bench");
const QDate kToday(2026, 3, 11);

// One application tree over a store holding 45 students and a mark for each of them on every day
// of March 2026.
struct GridWorld {
    QTemporaryDir dir;
    KeyValueStore store{dir.path() + QStringLiteral("/bench.sqlite")};
    bench::BenchShell shell{store};

    GridWorld() {
        AppScope& scope = shell.scope();
        scope.get<CalendarioProvider>().loadCalendario(std::nullopt, QStringLiteral("Sin estado"), kToday);
        AlumnoProvider& alumnos = scope.get<AlumnoProvider>();
        QList<Asistencia> marks;
        for (int i = 0; i < kAlumnos; ++i) {
            const QString id = QStringLiteral("alumno-%1").arg(i);
            alumnos.addAlumno(Alumno(id, kGrupo, std::nullopt,
                                     QStringLiteral("Apellido%1").arg(i, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("Materno"), QStringLiteral("Nombre Completo"),
                                     QStringLiteral("Femenino"), 13, QString(), std::nullopt));
            for (int day = 1; day <= 31; ++day)
                marks.append(Asistencia(QStringLiteral("m-%1-%2").arg(i).arg(day), kGrupo, id,
                                        QDate(2026, 3, day), kEstadosAsistencia[(i + day) % 4]));
        }
        scope.get<AsistenciaProvider>().saveAsistenciasChanges(marks, kGrupo, 2026, 3);
    }

    // A new grid screen, laid out and drawn once, as its first frame.
    std::unique_ptr<AsistenciaCompletaPage> openGrid() {
        auto page =
            std::make_unique<AsistenciaCompletaPage>(shell.scope(), kGrupo, QStringLiteral("1° A"), kToday);
        bench::drawFirstFrame(*page);
        return page;
    }
};

GridWorld& world() {
    static GridWorld instance;
    return instance;
}

void buildGrid(benchmark::State& state) {
    bench::timeOpening(state, [] { return world().openGrid(); });
}

void clickCell(benchmark::State& state) {
    GridWorld& w = world();
    std::unique_ptr<AsistenciaCompletaPage> page = w.openGrid();
    QCoreApplication::processEvents();
    auto* grid = page->findChild<AsistenciaDiasGrid*>();
    const QPointF at = grid->boxRect({20, kToday.day()}).center();
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &release);
        // Runs the repaint the click asked for.
        QCoreApplication::processEvents();
    }
    state.counters["pendiente"] = grid->shownPending(20, kToday.day()) ? 1 : 0;
}

} // namespace

BENCHMARK(buildGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(clickCell)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

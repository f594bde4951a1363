// Median time of the interactive store operations for a teacher with a large load, next to the
// floor of each: moving the same number of bytes through the store without any JSON work.
#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "BigTeacher.h"
#include "CalificacionProvider.h"
#include "DocumentCache.h"
#include "KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace tavoru;

namespace {

void readFloor(benchmark::State& state, const QString& key) {
    bench::benchTeacher();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::benchStore().text(key));
}

void writeFloor(benchmark::State& state, const QString& key) {
    bench::benchTeacher();
    // Two texts of different lengths: SQLite skips unchanged pages when a value is rewritten with
    // the same size, which a real save (a changed document) never benefits from.
    const QByteArray texts[2] = {*bench::benchStore().text(key), *bench::benchStore().text(key) + ' '};
    int turn = 0;
    for (auto _ : state)
        bench::benchStore().setText(key, texts[turn++ % 2]);
}

void loadAsistencias(benchmark::State& state, bool cold) {
    const auto& t = bench::benchTeacher();
    AsistenciaProvider provider(bench::benchStore());
    for (auto _ : state) {
        if (cold)
            DocumentCache::clear();
        provider.loadAsistencias(t.grupoIds.first(), t.year, t.month);
    }
    state.counters["marcas"] = double(provider.asistencias().size());
}

void saveAsistenciasChanges(benchmark::State& state) {
    const auto& t = bench::benchTeacher();
    AsistenciaProvider provider(bench::benchStore());
    provider.loadAsistencias(t.grupoIds.first(), t.year, t.month);
    // One day of the month for the whole group, each mark replaced by its changed copy.
    const QDate day = provider.asistencias().first().fecha();
    QList<Asistencia> marks;
    for (const Asistencia& mark : provider.asistencias()) {
        if (mark.fecha() == day)
            marks.append(mark);
    }
    for (auto _ : state) {
        for (Asistencia& mark : marks)
            mark = Asistencia(mark.id(), mark.grupoId(), mark.alumnoId(), mark.fecha(), next(mark.estado()));
        provider.saveAsistenciasChanges(marks, t.grupoIds.first(), t.year, t.month);
    }
    state.counters["marcas"] = double(marks.size());
}

void loadCalificaciones(benchmark::State& state, bool cold) {
    const auto& t = bench::benchTeacher();
    CalificacionProvider provider(bench::benchStore());
    for (auto _ : state) {
        if (cold)
            DocumentCache::clear();
        provider.loadCalificaciones(t.evidenciaIds);
    }
    state.counters["calificaciones"] = double(provider.getAllLoadedCalificaciones().size());
}

void setCalificacion(benchmark::State& state) {
    const auto& t = bench::benchTeacher();
    CalificacionProvider provider(bench::benchStore());
    provider.loadCalificaciones(t.evidenciaIds);
    double valor = 0;
    for (auto _ : state) {
        valor = valor >= 10 ? 0 : valor + 0.5;
        provider.setCalificacion(t.alumnoIds.first(), t.evidenciaIds.first(), valor);
    }
}

void loadAlumnos(benchmark::State& state, bool cold) {
    const auto& t = bench::benchTeacher();
    AlumnoProvider provider(bench::benchStore());
    for (auto _ : state) {
        if (cold)
            DocumentCache::clear();
        provider.loadAlumnos(t.grupoIds.first());
    }
}

// The operation each benchmark is compared with.
const std::map<std::string, std::string> kFloors = {
    {"loadAsistencias_mes", "piso_leer_asistencias"},
    {"loadAsistencias_mes_en_frio", "piso_leer_asistencias"},
    {"saveAsistenciasChanges_45", "piso_escribir_asistencias"},
    {"loadCalificaciones_trimestre", "piso_leer_calificaciones"},
    {"loadCalificaciones_trimestre_en_frio", "piso_leer_calificaciones"},
    {"setCalificacion", "piso_escribir_calificaciones"},
    {"loadAlumnos", "piso_leer_alumnos"},
    {"loadAlumnos_en_frio", "piso_leer_alumnos"},
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        std::printf("\n%-40s %12s %12s %8s\n", "operación", "mediana ms", "piso ms", "razón");
        for (const auto& [operation, floor] : kFloors) {
            const auto op = m_medians.find(operation);
            const auto fl = m_medians.find(floor);
            if (op == m_medians.end() || fl == m_medians.end())
                continue;
            std::printf("%-40s %12.2f %12.2f %8.2f\n", operation.c_str(), op->second, fl->second,
                        op->second / fl->second);
        }
    }

private:
    std::map<std::string, double> m_medians;
};

void registerAll() {
    const auto configure = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.3);
    };
    configure(benchmark::RegisterBenchmark("loadAsistencias_mes", loadAsistencias, false));
    configure(benchmark::RegisterBenchmark("loadAsistencias_mes_en_frio", loadAsistencias, true));
    configure(benchmark::RegisterBenchmark("saveAsistenciasChanges_45", saveAsistenciasChanges));
    configure(benchmark::RegisterBenchmark("loadCalificaciones_trimestre", loadCalificaciones, false));
    configure(benchmark::RegisterBenchmark("loadCalificaciones_trimestre_en_frio", loadCalificaciones, true));
    configure(benchmark::RegisterBenchmark("setCalificacion", setCalificacion));
    configure(benchmark::RegisterBenchmark("loadAlumnos", loadAlumnos, false));
    configure(benchmark::RegisterBenchmark("loadAlumnos_en_frio", loadAlumnos, true));
    configure(
        benchmark::RegisterBenchmark("piso_leer_asistencias", readFloor, QStringLiteral("asistencias")));
    configure(
        benchmark::RegisterBenchmark("piso_escribir_asistencias", writeFloor, QStringLiteral("asistencias")));
    configure(benchmark::RegisterBenchmark("piso_leer_calificaciones", readFloor,
                                           QStringLiteral("calificaciones_data")));
    configure(benchmark::RegisterBenchmark("piso_escribir_calificaciones", writeFloor,
                                           QStringLiteral("calificaciones_data")));
    configure(benchmark::RegisterBenchmark("piso_leer_alumnos", readFloor, QStringLiteral("alumnos")));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

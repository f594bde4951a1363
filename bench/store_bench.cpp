// Median time of the interactive store operations for a teacher with a large load, next to the
// floor of each: the same rows read or written through the store without the holders' work.
#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "BigTeacher.h"
#include "CalificacionProvider.h"
#include "KeyValueStore.h"
#include "RecordKinds.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>

using namespace tavoru;

namespace {

// A cold read is the first of a new connection to the file: nothing of it in SQLite's page cache,
// as at the first read of a run. The opening itself is not timed.
KeyValueStore& storeFor(bool cold, std::optional<KeyValueStore>& fresh, benchmark::State& state) {
    if (!cold)
        return bench::benchStore();
    // The clock stops while the previous connection closes and the new one opens. The provider of
    // the iteration before was local to the loop body, so it is already gone.
    state.PauseTiming();
    fresh.reset();
    fresh.emplace(bench::benchStore().filePath());
    state.ResumeTiming();
    return *fresh;
}

// The floors: the same rows read, or written, through the store without any record parsing.
void readFloor(benchmark::State& state, const QString& key, const RecordQuery& query) {
    // Called before the loop, so its cost is not timed. The read uses the shared store, so cold
    // operations are also set against this warm floor.
    bench::benchTeacher();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::benchStore().records(key, query));
}

// Puts the rows back unchanged at their own positions, so repeated iterations leave the data as it
// was. Filling the batch is timed too.
void writeFloor(benchmark::State& state, const QString& key, const QList<StoredRecord>& rows) {
    for (auto _ : state) {
        WriteBatch batch;
        for (const StoredRecord& row : rows)
            batch.putRecord(key, row.position, row.json);
        bench::benchStore().write(batch);
    }
}

RecordQuery monthQuery() {
    const auto& t = bench::benchTeacher();
    // The next month's first day less one gives the last day whatever the month's length: from
    // 2026-02-01 through 2026-03-01 to 2026-02-28.
    const QDate first(t.year, t.month, 1);
    return RecordQuery::ofGrupo(t.grupoIds.first()).between(first, first.addMonths(1).addDays(-1));
}

const QString kAsistencias = recordkinds::asistencias().documentKey();
const QString kCalificaciones = recordkinds::calificaciones().documentKey();
const QString kAlumnos = recordkinds::alumnos().documentKey();

// Each iteration builds a new provider, so marks held by an earlier one cannot shorten the read.
// The optional sits outside the loop so that the connection outlives the provider using it.
void loadAsistencias(benchmark::State& state, bool cold) {
    const auto& t = bench::benchTeacher();
    std::optional<KeyValueStore> fresh;
    qsizetype marks = 0;
    for (auto _ : state) {
        AsistenciaProvider provider(storeFor(cold, fresh, state));
        provider.loadAsistencias(t.grupoIds.first(), t.year, t.month);
        marks = provider.asistencias().size();
    }
    state.counters["marcas"] = double(marks);
}

void saveAsistenciasChanges(benchmark::State& state) {
    const auto& t = bench::benchTeacher();
    AsistenciaProvider provider(bench::benchStore());
    provider.loadAsistencias(t.grupoIds.first(), t.year, t.month);
    // One day of the month for the whole group, each mark replaced by its changed copy.
    const QDate day = provider.asistencias().first().fecha();
    // Copied out so that the marks can change without touching the provider's list. Taking the day
    // with first() requires a month with at least one mark.
    QList<Asistencia> marks;
    for (const Asistencia& mark : provider.asistencias()) {
        if (mark.fecha() == day)
            marks.append(mark);
    }
    for (auto _ : state) {
        // Starts from the state left by the previous iteration, so the marks move on with each
        // save while their ids and dates stay the same.
        for (Asistencia& mark : marks)
            mark = Asistencia(mark.id(), mark.grupoId(), mark.alumnoId(), mark.fecha(), next(mark.estado()));
        provider.saveAsistenciasChanges(marks, t.grupoIds.first(), t.year, t.month);
    }
    state.counters["marcas"] = double(marks.size());
}

void loadCalificaciones(benchmark::State& state, bool cold) {
    const auto& t = bench::benchTeacher();
    std::optional<KeyValueStore> fresh;
    qsizetype grades = 0;
    for (auto _ : state) {
        CalificacionProvider provider(storeFor(cold, fresh, state));
        provider.loadCalificaciones(t.evidenciaIds);
        grades = provider.getAllLoadedCalificaciones().size();
    }
    state.counters["calificaciones"] = double(grades);
}

void setCalificacion(benchmark::State& state) {
    const auto& t = bench::benchTeacher();
    CalificacionProvider provider(bench::benchStore());
    provider.loadCalificaciones(t.evidenciaIds);
    double valor = 0;
    for (auto _ : state) {
        // Goes 0.5, 1.0 and so on up to 10, then back to 0, so two calls in a row never pass the
        // same grade.
        valor = valor >= 10 ? 0 : valor + 0.5;
        provider.setCalificacion(t.alumnoIds.first(), t.evidenciaIds.first(), valor);
    }
}

void loadAlumnos(benchmark::State& state, bool cold) {
    const auto& t = bench::benchTeacher();
    std::optional<KeyValueStore> fresh;
    for (auto _ : state) {
        AlumnoProvider provider(storeFor(cold, fresh, state));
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

// Keeps the usual console output and collects the medians on the side, because an operation and
// its floor arrive in separate reports.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as the mean, which are
            // passed over here. function_name lacks suffixes like repeats:5, so it matches the
            // names in kFloors.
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
            // A command-line filter can leave out either benchmark, and a row needs both medians.
            if (op == m_medians.end() || fl == m_medians.end())
                continue;
            // For example, 6 ms over a floor of 4 ms prints 1.50.
            std::printf("%-40s %12.2f %12.2f %8.2f\n", operation.c_str(), op->second, fl->second,
                        op->second / fl->second);
        }
    }

private:
    std::map<std::string, double> m_medians;
};

void registerAll() {
    const auto configure = [](benchmark::internal::Benchmark* b) {
        // The median is taken over five repetitions. Sharing one unit keeps the ratios meaningful
        // and the ms headings true.
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.3);
    };
    // The names must match kFloors exactly, or the row is missing from the table without notice.
    // The last argument is passed on as cold.
    configure(benchmark::RegisterBenchmark("loadAsistencias_mes", loadAsistencias, false));
    configure(benchmark::RegisterBenchmark("loadAsistencias_mes_en_frio", loadAsistencias, true));
    configure(benchmark::RegisterBenchmark("saveAsistenciasChanges_45", saveAsistenciasChanges));
    configure(benchmark::RegisterBenchmark("loadCalificaciones_trimestre", loadCalificaciones, false));
    configure(benchmark::RegisterBenchmark("loadCalificaciones_trimestre_en_frio", loadCalificaciones, true));
    configure(benchmark::RegisterBenchmark("setCalificacion", setCalificacion));
    configure(benchmark::RegisterBenchmark("loadAlumnos", loadAlumnos, false));
    configure(benchmark::RegisterBenchmark("loadAlumnos_en_frio", loadAlumnos, true));
    configure(benchmark::RegisterBenchmark("piso_leer_asistencias", [](benchmark::State& state) {
        readFloor(state, kAsistencias, monthQuery());
    }));
    configure(benchmark::RegisterBenchmark("piso_escribir_asistencias", [](benchmark::State& state) {
        // The rows are read before the timed loop, so only the writing counts. mid takes at most
        // 45 rows, the number in the name of the save compared with it.
        writeFloor(state, kAsistencias, bench::benchStore().records(kAsistencias, monthQuery()).mid(0, 45));
    }));
    configure(benchmark::RegisterBenchmark("piso_leer_calificaciones", [](benchmark::State& state) {
        readFloor(state, kCalificaciones, RecordQuery::ofEvidencias(bench::benchTeacher().evidenciaIds));
    }));
    configure(benchmark::RegisterBenchmark("piso_escribir_calificaciones", [](benchmark::State& state) {
        const auto& t = bench::benchTeacher();
        // One row, to match the single grade that setCalificacion changes; with no rows mid gives
        // an empty list.
        writeFloor(state, kCalificaciones,
                   bench::benchStore()
                       .records(kCalificaciones, RecordQuery::ofEvidencias(t.evidenciaIds))
                       .mid(0, 1));
    }));
    configure(benchmark::RegisterBenchmark("piso_leer_alumnos", [](benchmark::State& state) {
        readFloor(state, kAlumnos, RecordQuery::ofGrupo(bench::benchTeacher().grupoIds.first()));
    }));
}

} // namespace

// The ratios are printed last because they need the medians that ReportRuns gathers during the
// run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

// Median time of the quarterly register export for a teacher with a large load: gathering the records
// from the store and writing the XLSX, as the export dialog and `tavoru-cli export` do.
#include "AlumnoProvider.h"
#include "AsistenciaProvider.h"
#include "BigTeacher.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "CentroTrabajoProvider.h"
#include "DocumentCache.h"
#include "EvidenciaProvider.h"
#include "GrupoProvider.h"
#include "KeyValueStore.h"
#include "PreferencesService.h"
#include "RasgoEvaluacionProvider.h"
#include "RegisterInputGatherer.h"
#include "RegisterWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tavoru;

namespace {

// A day of the generated school year's first trimester, so the period is the same on every run.
const QDate kToday(2025, 10, 15);

// The holders `tavoru-cli export` makes on the store.
struct Holders {
    PreferencesService preferences{bench::benchStore()};
    AlumnoProvider alumnos{bench::benchStore()};
    AsistenciaProvider asistencias{bench::benchStore()};
    RasgoEvaluacionProvider rasgos{bench::benchStore()};
    EvidenciaProvider evidencias{bench::benchStore()};
    CalificacionProvider calificaciones{bench::benchStore()};
    GrupoProvider grupos{bench::benchStore()};
    CentroTrabajoProvider centros{bench::benchStore()};
    CalendarioProvider calendario{bench::benchStore()};
    RegisterHolders holders() {
        return {alumnos, asistencias, rasgos, evidencias, calificaciones, grupos, centros, preferences};
    }
};

// Every section, "detallado", XLSX: the dialog's defaults.
void exportGroup(Holders& h, const Grupo& grupo, const QString& folder, benchmark::State& state) {
    h.calendario.loadCalendario(grupo.centroTrabajoId(), h.preferences.getEstadoMexico(), kToday);
    const RegisterPeriod rango = defaultRegisterPeriod(h.calendario, 1, kToday);
    const XlsxRegisterInput input =
        gatherRegisterInput(h.holders(), grupo.id(), grupo.nombreGenerado(), 1, ExportChoices{}, rango);
    const XlsxRegisterResult result = writeRegister(input, folder);
    if (!result.ok()) {
        state.SkipWithError(result.error.toUtf8().constData());
        return;
    }
    // Removed at once, so every write finds the plain name free.
    QFile::remove(*result.filePath);
}

// Cold: the store's parsed documents are dropped first, as in a new `tavoru-cli` process or the first
// export after start-up; warm: as in the app, where the screens have read them already.
void oneGroup(benchmark::State& state, bool cold) {
    bench::benchTeacher();
    Holders h;
    QTemporaryDir folder;
    const Grupo grupo = h.grupos.loadAllGrupos().first();
    for (auto _ : state) {
        if (cold)
            DocumentCache::clear();
        exportGroup(h, grupo, folder.path(), state);
    }
    state.counters["alumnos"] = double(h.alumnos.alumnos().size());
    state.counters["evidencias"] = double(h.evidencias.evidencias().size());
}

// What `tavoru-cli export --todos-los-grupos` does: every group in turn on the same holders.
void allGroups(benchmark::State& state, bool cold) {
    bench::benchTeacher();
    Holders h;
    QTemporaryDir folder;
    const QList<Grupo> grupos = h.grupos.loadAllGrupos();
    for (auto _ : state) {
        if (cold)
            DocumentCache::clear();
        for (const Grupo& grupo : grupos)
            exportGroup(h, grupo, folder.path(), state);
    }
    state.counters["grupos"] = double(grupos.size());
}

} // namespace

BENCHMARK_CAPTURE(oneGroup, frio, true)
    ->Name("registro/un_grupo_45_alumnos/frio")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(oneGroup, caliente, false)
    ->Name("registro/un_grupo_45_alumnos/caliente")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(allGroups, frio, true)
    ->Name("registro/todos_los_grupos_8/frio")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

// Median time of opening one student's record, and of gathering a group's parents' report and writing
// its PDF, for a teacher with a large load, read from the store as the screens and `tavoru-cli reporte`
// do. Runs with QT_QPA_PLATFORM=offscreen (the PDF writer needs a GUI application for its fonts).
#include "BigTeacher.h"
#include "CalendarioProvider.h"
#include "GrupoProvider.h"
#include "KeyValueStore.h"
#include "LocalObservacionRepository.h"
#include "ParentsReportPdfWriter.h"
#include "PreferencesService.h"
#include "StudentReportGatherer.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <optional>

#include <benchmark/benchmark.h>

using namespace tavoru;

namespace {

// A day of the generated school year's first trimester, so the calendar is the same on every run.
const QDate kToday(2025, 10, 15);

// The large teacher, with a note for every student of the first group in each trimester.
const bench::BigTeacher& teacherWithNotes() {
    static const bench::BigTeacher& teacher = []() -> const bench::BigTeacher& {
        const bench::BigTeacher& generated = bench::benchTeacher();
        const LocalObservacionRepository notas(bench::benchStore());
        const QDateTime when(kToday, QTime(12, 0));
        for (int trimestre = 1; trimestre <= 3; ++trimestre) {
            for (const QString& alumnoId : generated.alumnoIds) {
                const ObservacionTrimestre nota(
                    alumnoId + QString::number(trimestre), alumnoId, generated.grupoIds.first(), trimestre,
                    QStringLiteral("Participa en clase y entrega sus tareas."), when);
                if (!notas.saveObservacion(nota))
                    qFatal("the bench's note was refused");
            }
        }
        return generated;
    }();
    return teacher;
}

// What a caller holds before it gathers: the preferences, the first group and its calendar.
struct Sources {
    explicit Sources(KeyValueStore& store)
        : preferences(store)
        , calendario(store) {
        for (const Grupo& g : GrupoProvider(store).loadAllGrupos()) {
            if (g.id() == bench::benchTeacher().grupoIds.first())
                grupo = g;
        }
        calendario.loadCalendario(grupo.centroTrabajoId(), preferences.getEstadoMexico(), kToday);
    }
    StudentReportSources sources(KeyValueStore& store) {
        return StudentReportSources{store, preferences, calendario.activeCalendario()};
    }
    PreferencesService preferences;
    CalendarioProvider calendario;
    Grupo grupo;
};

// Cold: the store is opened anew for each run and the group's calendar loaded, as by a new
// `tavoru-cli` process; warm: the app's store in use, the calendar already held.
void studentRecord(benchmark::State& state, bool cold) {
    const bench::BigTeacher& teacher = teacherWithNotes();
    const QString alumnoId = teacher.alumnoIds.at(teacher.alumnoIds.size() / 2);
    std::optional<Sources> held;
    if (!cold)
        held.emplace(bench::benchStore());
    for (auto _ : state) {
        std::optional<KeyValueStore> fresh;
        std::optional<Sources> loaded;
        if (cold) {
            fresh.emplace(bench::benchStore().filePath());
            loaded.emplace(*fresh);
        }
        KeyValueStore& store = cold ? *fresh : bench::benchStore();
        Sources& sources = cold ? *loaded : *held;
        const std::optional<StudentRecordData> record =
            gatherStudentRecord(sources.sources(store), sources.grupo.id(), alumnoId);
        if (!record || record->trimestres[0].observacion.isEmpty()) {
            state.SkipWithError("the student's record was not gathered whole");
            return;
        }
        benchmark::DoNotOptimize(record);
    }
}

// As the report dialog does it in the app: the store in use, the calendar held.
void parentsReport(benchmark::State& state) {
    teacherWithNotes();
    KeyValueStore& store = bench::benchStore();
    Sources sources(store);
    for (auto _ : state) {
        const ParentsReport report = gatherParentsReport(sources.sources(store), sources.grupo.id(),
                                                         sources.grupo.nombreGenerado(), 1);
        if (report.alumnos.size() != 45) {
            state.SkipWithError("the report does not have a page per student");
            return;
        }
        benchmark::DoNotOptimize(report);
    }
}

// What "Generar reporte" does for a whole group: gather, then write the 45-page PDF.
void parentsReportPdf(benchmark::State& state) {
    teacherWithNotes();
    KeyValueStore& store = bench::benchStore();
    Sources sources(store);
    QTemporaryDir folder;
    qint64 bytes = 0;
    for (auto _ : state) {
        const ParentsReport report = gatherParentsReport(sources.sources(store), sources.grupo.id(),
                                                         sources.grupo.nombreGenerado(), 1);
        const XlsxRegisterResult result = writeParentsReportPdf(report, folder.path());
        if (!result.ok()) {
            state.SkipWithError(result.error.toUtf8().constData());
            return;
        }
        bytes = QFileInfo(*result.filePath).size();
        // Removed at once, so every write finds the plain name free.
        QFile::remove(*result.filePath);
    }
    state.counters["bytes_pdf"] = double(bytes);
}

} // namespace

BENCHMARK_CAPTURE(studentRecord, frio, true)
    ->Name("ficha/un_alumno/frio")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(studentRecord, caliente, false)
    ->Name("ficha/un_alumno/caliente")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(parentsReport)
    ->Name("reporte_padres/un_grupo_45_alumnos/reunir")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(parentsReportPdf)
    ->Name("reporte_padres/un_grupo_45_alumnos/reunir_y_escribir_pdf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

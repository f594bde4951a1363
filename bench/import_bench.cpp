// Median time of importing a class list of 2 000 students into an empty group, as the import dialog
// and `tavoru-cli alumnos importar` do: reading the file, the preview, and the one store write.
// Then the files crafted to exhaust a reader (tests/integration/cli/make_hostile_lists.py: a cell in
// column XFD on 5 000 rows, row 2 000 000 000, four parts of 250 MB, a part lying about its size, a
// CSV of 60 MB, and the heaviest files the limits let through): the time to read and refuse or
// preview each, and pico_memoria_MB, the peak resident memory (VmHWM) while doing it.
#include "AlumnoImportService.h"
#include "GeneratedCurp.h"
#include "KeyValueStore.h"
#include "LocalAlumnoRepository.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace tavoru;

namespace {

constexpr int kRows = 2000;
const QString kGrupo = QStringLiteral("g1");

using test::generatedCurp;

const char* kHeaders[] = {"CURP", "PRIMER APELLIDO", "SEGUNDO APELLIDO", "NOMBRE(S)", "SEXO"};

QStringList rowOf(int n) {
    return {generatedCurp(n), QStringLiteral("GÓMEZ"), QStringLiteral("PÉREZ  "),
            QStringLiteral("ALUMNO %1").arg(n), n % 2 ? QStringLiteral("H") : QStringLiteral("M")};
}

QString writeCsv(const QString& folder) {
    const QString path = folder + QStringLiteral("/lista.csv");
    QByteArray text = QByteArray(kHeaders[0]) + ',' + kHeaders[1] + ',' + kHeaders[2] + ',' + kHeaders[3] +
                      ',' + kHeaders[4] + "\r\n";
    for (int n = 0; n < kRows; ++n)
        text += rowOf(n).join(QLatin1Char(',')).toUtf8() + "\r\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

QString writeXlsx(const QString& folder) {
    const QString path = folder + QStringLiteral("/lista.xlsx");
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Lista");
    for (lxw_col_t c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, c, kHeaders[c], nullptr);
    for (int n = 0; n < kRows; ++n) {
        const QStringList cells = rowOf(n);
        for (lxw_col_t c = 0; c < 5; ++c)
            worksheet_write_string(sheet, lxw_row_t(n + 1), c, cells.at(c).toUtf8().constData(), nullptr);
    }
    workbook_close(book);
    return path;
}

void importList(benchmark::State& state, QString (*write)(const QString&)) {
    QTemporaryDir folder;
    const QString path = write(folder.path());
    KeyValueStore store(folder.path() + QStringLiteral("/tavoru.sqlite"));
    AlumnoProvider alumnos(store);
    AlumnoImportService service(alumnos);
    for (auto _ : state) {
        const AlumnoImportPlan plan = service.plan(path, kGrupo);
        const AlumnoImportResult result = service.commit(plan.preview);
        if (result.added.size() != kRows) {
            state.SkipWithError("not every row was imported");
            return;
        }
        // The next run imports into an empty group again.
        state.PauseTiming();
        store.remove(recordkinds::alumnos().documentKey());
        state.ResumeTiming();
    }
    state.counters["alumnos"] = kRows;
}

// The peak resident memory of this process since the last reset, in MB (0 when unknown).
double peakMemoryMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Makes the peak resident memory start again from what is resident now.
void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The crafted files, written once for all the cases; empty when the generator failed.
const QString& craftedFiles() {
    static QTemporaryDir folder;
    static const QString path = [] {
        QProcess generator;
        generator.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(HOSTILE_LISTS_SCRIPT), folder.path()});
        return generator.waitForFinished(300000) && generator.exitCode() == 0 ? folder.path() : QString();
    }();
    return path;
}

void readCraftedFile(benchmark::State& state, const char* name) {
    if (craftedFiles().isEmpty()) {
        state.SkipWithError("the crafted files could not be written");
        return;
    }
    const QString path = craftedFiles() + QLatin1Char('/') + QString::fromUtf8(name);
    QTemporaryDir folder;
    KeyValueStore store(folder.path() + QStringLiteral("/tavoru.sqlite"));
    AlumnoProvider alumnos(store);
    AlumnoImportService service(alumnos);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        state.ResumeTiming();
        const AlumnoImportPlan plan = service.plan(path, kGrupo);
        benchmark::DoNotOptimize(plan.preview.rows.size());
        peak = std::max(peak, peakMemoryMB());
    }
    state.counters["pico_memoria_MB"] = peak;
}

} // namespace

BENCHMARK_CAPTURE(importList, csv, writeCsv)
    ->Name("importar/2000_alumnos/csv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(importList, xlsx, writeXlsx)
    ->Name("importar/2000_alumnos/xlsx")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One case per crafted file, named after it.
const bool kCraftedFilesRegistered = [] {
    for (const char* name :
         {"columna_xfd.xlsx", "fila_2000000000.xlsx", "cuatro_partes_de_250_mb.xlsx", "tamano_falso.xlsx",
          "lista_de_60_mb.csv", "celdas_250000.xlsx", "celda_de_30_mb.xlsx", "un_millon_de_textos.xlsx"}) {
        benchmark::RegisterBenchmark((std::string("importar/archivo_extremo/") + name).c_str(),
                                     [name](benchmark::State& state) { readCraftedFile(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

BENCHMARK_MAIN();

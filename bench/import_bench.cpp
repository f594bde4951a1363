// Median time of importing a class list of 2 000 students into an empty group, as the import dialog
// and `tavoru-cli alumnos importar` do: reading the file, the preview, and the one store write.
#include "AlumnoImportService.h"
#include "GeneratedCurp.h"
#include "KeyValueStore.h"
#include "LocalAlumnoRepository.h"

#include <QFile>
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
        store.remove(QString(LocalAlumnoRepository::kKey));
        state.ResumeTiming();
    }
    state.counters["alumnos"] = kRows;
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

BENCHMARK_MAIN();

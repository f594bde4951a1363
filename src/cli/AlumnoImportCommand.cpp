/*
 * Adds the students of a class list to one group in two phases: a plan that reads the file and
 * settles what happens to each row, then a commit that stores the rows. Options are parsed before
 * the store is opened, and the group is looked up before the file is read, so a mistake there ends
 * the command early. Every row of the plan is printed before the commit, and a simulated run stops
 * between the two. Results go to `out` and problems to `err`; exceptions are caught around each
 * phase, so that the sentence shown can say what was left undone.
 */
#include "AlumnoImportCommand.h"

#include "AlumnoImportService.h"
#include "AppPaths.h"
#include "CliCommands.h"
#include "CountText.h"
#include "GrupoProvider.h"
#include "KeyValueStore.h"
#include "PrintableText.h"

#include <QDebug>
#include <QFileDevice>

#include <algorithm>
#include <memory>

namespace tavoru {

namespace {

// Lines quote cells, sheet names and paths from the file: never let them act on the terminal.
void writeLine(QIODevice& device, const QString& text) {
    // The line break is joined on after printableText has run, so it is not part of the text that
    // function treats.
    device.write((printableText(text) + QLatin1Char('\n')).toUtf8());
}

// Logs the library's own words and tells the teacher `sentence`.
int failWith(QIODevice& err, const std::exception& error, const QString& sentence) {
    qWarning().noquote() << "alumnos importar:" << QString::fromUtf8(error.what());
    writeLine(err, sentence);
    return kCliFailed;
}

// Without `hoja` the plan gets an empty sheet name. The two flags stay false unless their options
// appear.
struct ImportRequest {
    QString grupoId;
    QString archivo;
    QString hoja;
    bool tipoOracion = false;
    bool simular = false;
};

// Walks the arguments once and stops at the first mistake, leaving its sentence in `problem`;
// `problem` is untouched on success. A repeated --grupo or --hoja keeps its last value.
std::optional<ImportRequest> parseRequest(const QStringList& options, QString& problem) {
    ImportRequest request;
    for (int i = 0; i < options.size(); ++i) {
        const QString& option = options.at(i);
        if (option == QLatin1String("--tipo-oracion")) {
            request.tipoOracion = true;
        } else if (option == QLatin1String("--simular")) {
            request.simular = true;
        } else if (option == QLatin1String("--grupo") || option == QLatin1String("--hoja")) {
            // Both options take the next argument as their value, whatever it looks like. The
            // bound is tested first because options.at(++i) needs an element there: with `--grupo`
            // as the last of three arguments, i + 1 is 3 and equals the size.
            if (i + 1 == options.size()) {
                problem = QStringLiteral("Falta el valor de %1.").arg(option);
                return std::nullopt;
            }
            (option == QLatin1String("--grupo") ? request.grupoId : request.hoja) = options.at(++i);
        } else if (option.startsWith(QLatin1String("--"))) {
            // Known options were handled above, so what still begins with two dashes is a mistyped
            // option and not a file name. A file named that way can be given with a leading `./`.
            problem = QStringLiteral("Opción desconocida para «alumnos importar»: %1").arg(option);
            return std::nullopt;
        } else if (!request.archivo.isEmpty()) {
            problem = QStringLiteral("«alumnos importar» lleva un solo ARCHIVO.");
            return std::nullopt;
        } else {
            request.archivo = option;
        }
    }
    // Tests for empty text, so `--grupo ""` counts as missing too.
    if (request.grupoId.isEmpty() || request.archivo.isEmpty()) {
        problem = QStringLiteral("«alumnos importar» necesita --grupo ID y un ARCHIVO.");
        return std::nullopt;
    }
    return request;
}

// A row that will be created can still have problems, which then follow as a warning; for a
// skipped row the same texts are the reason. A nameless skipped row 5 reads "Fila 5: (sin nombre)
// — se omite: " and its problems.
QString rowLine(const ImportRow& row) {
    const QString name = row.alumno.nombreCompleto();
    QString line = QStringLiteral("Fila %1: %2")
                       .arg(row.rowNumber)
                       .arg(name.isEmpty() ? QStringLiteral("(sin nombre)") : name);
    const QString problems = row.problemTexts().join(QLatin1Char(' '));
    if (!row.willCreate())
        return line + QStringLiteral(" — se omite: ") + problems;
    line += QStringLiteral(" — se agrega");
    return problems.isEmpty() ? line : line + QStringLiteral("; aviso: ") + problems;
}

} // namespace

int runAlumnosImportar(const QStringList& options, QIODevice& out, QIODevice& err) {
    QString problem;
    const std::optional<ImportRequest> request = parseRequest(options, problem);
    if (!request) {
        writeLine(err, problem);
        return kCliUsage;
    }
    // Held by pointer because the store is constructed inside the try block but used until the
    // function ends.
    std::unique_ptr<KeyValueStore> store;
    try {
        store = std::make_unique<KeyValueStore>(storeFilePath());
    } catch (const std::exception& error) {
        return failWith(err, error,
                        QStringLiteral("No se pudo abrir el almacén de Tavoru; no se agregó ningún alumno."));
    }
    // Declared outside the try block below: `service` works on this provider and is needed again
    // for the commit.
    AlumnoProvider alumnos(*store);
    AlumnoImportService service(alumnos);
    AlumnoImportPlan plan;
    try {
        GrupoProvider grupos(*store);
        // The group must exist before planning, so an unknown ID is reported as such and not as a
        // problem of the file.
        bool found = false;
        for (const Grupo& grupo : grupos.loadAllGrupos())
            found = found || grupo.id() == request->grupoId;
        if (!found) {
            writeLine(err, QStringLiteral("El grupo «%1» no existe.").arg(request->grupoId));
            return kCliFailed;
        }
        ImportOptions importOptions;
        importOptions.tipoOracion = request->tipoOracion;
        plan = service.plan(request->archivo, request->grupoId, request->hoja, importOptions);
    } catch (const std::exception& error) {
        return failWith(err, error,
                        QStringLiteral("No se pudieron leer los alumnos del grupo; no se agregó ninguno."));
    }
    if (!plan.ok()) {
        writeLine(err, plan.preview.error);
        return kCliFailed;
    }
    // A file with headings and no rows is a failure, not an import of zero students.
    if (plan.preview.rows.isEmpty()) {
        writeLine(err, QStringLiteral("El archivo no tiene alumnos debajo de los encabezados."));
        return kCliFailed;
    }
    if (!plan.sheetName.isEmpty())
        writeLine(out, QStringLiteral("Hoja: %1").arg(plan.sheetName));
    for (const ImportRow& row : plan.preview.rows)
        writeLine(out, rowLine(row));

    // The verbs are chosen by number: with 1 to add and 2 to skip, the sentence uses "se
    // agregaría" and "se omitirían". Returning here keeps commit from running.
    if (request->simular) {
        const int toCreate = plan.preview.toCreate();
        const int toSkip = plan.preview.toSkip();
        writeLine(out,
                  QStringLiteral("Simulación: %1 %2 y %3 %4; no se guardó nada.")
                      .arg(toCreate == 1 ? QStringLiteral("se agregaría") : QStringLiteral("se agregarían"),
                           countText(toCreate, QStringLiteral("alumno"), QStringLiteral("alumnos")),
                           toSkip == 1 ? QStringLiteral("se omitiría") : QStringLiteral("se omitirían"),
                           QString::number(toSkip)));
        return kCliOk;
    }
    // The write may wait for another program using the store: the rows are on screen meanwhile.
    if (auto* file = qobject_cast<QFileDevice*>(&out))
        file->flush();
    AlumnoImportResult result;
    try {
        result = service.commit(plan.preview);
    } catch (const std::exception& error) {
        return failWith(err, error,
                        QStringLiteral("No se pudieron guardar los alumnos; no se agregó ninguno."));
    }
    // Rows another import stored since the preview was printed are skipped now; say which.
    for (const ImportRow& row : result.skipped) {
        // True when the preview already showed this row as skipped. A row the preview promised to
        // add is printed a second time, now with the reason it was left out.
        const bool previewed =
            std::any_of(plan.preview.rows.cbegin(), plan.preview.rows.cend(),
                        [&](const ImportRow& r) { return r.rowNumber == row.rowNumber && !r.willCreate(); });
        if (!previewed)
            writeLine(out, rowLine(row));
    }
    // Reached also when no student was added: skipped rows are an outcome of the import, so the
    // exit code is still kCliOk.
    writeLine(out, QStringLiteral("Alumnos agregados: %1; omitidos: %2.")
                       .arg(result.added.size())
                       .arg(result.skipped.size()));
    return kCliOk;
}

} // namespace tavoru

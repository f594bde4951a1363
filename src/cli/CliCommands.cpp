/*
 * Turns the argument list of the command-line program into one command, runs it and returns its
 * exit code. runCliCommand picks the branch from the first one or two arguments, and malformed
 * arguments are refused before a store is opened. The function behind each command then opens the
 * store of the data folder for itself and builds the services it needs on top of it. Asynchronous
 * work goes through runToEnd, which blocks in a local event loop and rethrows what the task threw.
 * Results are written to `out` and problems to `err`; an exception that a command does not handle
 * itself ends in the handlers of runCliCommand and becomes kCliFailed.
 */
#include "CliCommands.h"

#include "AlumnoImportCommand.h"
#include "AlumnoProvider.h"
#include "AppPaths.h"
#include "AsistenciaProvider.h"
#include "BackendError.h"
#include "BackupService.h"
#include "CalendarioProvider.h"
#include "CalificacionProvider.h"
#include "CentroTrabajoProvider.h"
#include "CountText.h"
#include "DemoSeederService.h"
#include "EnvFile.h"
#include "EvidenciaProvider.h"
#include "ExportService.h"
#include "GrupoProvider.h"
#include "KeyValueStore.h"
#include "LocalAlumnoRepository.h"
#include "PreferencesService.h"
#include "RasgoEvaluacionProvider.h"
#include "RegisterInputGatherer.h"
#include "RestorePointService.h"
#include "Services.h"
#include "SessionStore.h"
#include "SettingsTexts.h"
#include "SupabaseClient.h"
#include "SyncTexts.h"
#include "Version.h"

#include <QCoro/QCoroTask>

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>

namespace tavoru {

namespace {

// Written as it stands by usage and by --help, so the last line carries its own line break. The
// option names repeat the literals that the parsers compare against: adding or renaming an option
// means changing both.
constexpr char kUsage[] =
    "Uso:\n"
    "  tavoru-cli backup create ARCHIVO   guarda un respaldo de todo el almacén\n"
    "  tavoru-cli backup restore ARCHIVO [--quitar-de-la-nube]\n"
    "                                     reemplaza el almacén con un respaldo (antes guarda un\n"
    "                                     punto de restauración del almacén actual); los registros\n"
    "                                     que no están en el respaldo siguen en la nube, salvo con\n"
    "                                     --quitar-de-la-nube\n"
    "  tavoru-cli backup list             lista los puntos de restauración, el más reciente primero\n"
    "  tavoru-cli store keys              lista las claves, una por línea\n"
    "  tavoru-cli store get CLAVE         muestra el valor de una clave\n"
    "  tavoru-cli demo seed               crea la escuela de demostración (reemplaza la anterior)\n"
    "  tavoru-cli demo clear              borra la escuela de demostración\n"
    "  tavoru-cli sync                    trae los cambios de la nube y sube los de esta\n"
    "                                     computadora (gana la edición más reciente)\n"
    "  tavoru-cli sync upload [--todo]    sube los cambios por subir (--todo: vuelve a ofrecer\n"
    "                                     todos los registros; la nube conserva los más recientes)\n"
    "  tavoru-cli sync download           reemplaza los datos locales con los de la nube\n"
    "  tavoru-cli sync status             muestra los cambios por subir y la última sincronización\n"
    "  tavoru-cli export --grupo ID --trimestre N [opciones]\n"
    "  tavoru-cli export --todos-los-grupos --trimestre N [opciones]\n"
    "                                     escribe el registro trimestral de un grupo (o de cada\n"
    "                                     grupo activo) y muestra la ruta de cada archivo\n"
    "Opciones de «export» (sin ellas, lo mismo que el diálogo de exportación):\n"
    "  --formato excel|pdf|word           excel; pdf y word sólo con la lista de alumnos sola\n"
    "  --carpeta DIR                      la carpeta de Descargas (o Documentos) si falta\n"
    "  --sin-alumnos --sin-asistencias --sin-evaluacion --sin-concentrado\n"
    "                                     deja fuera esa sección\n"
    "  --detalle detallado|resumido|compacto             detalle de las hojas por campo\n"
    "  --nombres-alumnos mayusculas|tipoOracion          formato de nombre de cada sección\n"
    "  --nombres-asistencias mayusculas|tipoOracion\n"
    "  --nombres-evaluacion mayusculas|tipoOracion\n"
    "  --incluir-curp                     escribe la CURP de cada alumno en la lista de alumnos\n"
    "  --desde AAAA-MM-DD --hasta AAAA-MM-DD   periodo (si falta, el del trimestre en el calendario,\n"
    "                                     hasta hoy mientras el trimestre no termina)\n"
    "  tavoru-cli reporte --grupo ID --trimestre N [--alumno ID] [--carpeta DIR]\n"
    "                                     escribe en PDF el reporte para padres del trimestre (una\n"
    "                                     página por alumno activo del grupo, o sólo la del alumno)\n"
    "                                     y muestra la ruta del archivo; --carpeta como en «export»\n"
    "  tavoru-cli alumnos importar --grupo ID ARCHIVO [--hoja NOMBRE] [--tipo-oracion] [--simular]\n"
    "                                     agrega al grupo los alumnos de una lista .xlsx o .csv\n"
    "                                     (CURP, apellidos, nombres, sexo…); muestra cada fila y\n"
    "                                     omite las repetidas o incompletas. --hoja elige la hoja\n"
    "                                     (la primera si falta), --tipo-oracion pasa los nombres en\n"
    "                                     mayúsculas a tipo oración, --simular no guarda nada\n"
    "  tavoru-cli --version               muestra la versión de Tavoru\n"
    "«backup restore», «demo clear» y «sync download» guardan antes un punto de restauración en\n"
    "la carpeta «respaldos» de la carpeta de datos; se conservan los 10 más recientes.\n"
    "La carpeta de datos es $TAVORU_DATA_DIR cuando está definida. «sync» usa la sesión\n"
    "guardada al iniciar sesión en Tavoru con esa carpeta y la nube del archivo .env\n"
    "($TAVORU_ENV_FILE cuando está definida).\n"
    "Códigos de salida: 0 bien, 1 falló (también un grupo o alumno inexistente, un registro o\n"
    "reporte no escrito o una lista de alumnos que no se pudo leer), 2 clave inexistente, 3 sin\n"
    "sesión iniciada, 4 sin configuración de la nube, 64 uso incorrecto.\n";

void writeLine(QIODevice& device, const QString& text) {
    device.write((text + QLatin1Char('\n')).toUtf8());
}

// The store of the data folder, open for one command.
std::unique_ptr<KeyValueStore> openStore() {
    // Callers keep the result in a local declared before the services built on it. Locals are
    // destroyed in reverse order, so the store goes last.
    return std::make_unique<KeyValueStore>(storeFilePath());
}

// Runs a task to its end in a local event loop. The guard coroutines hand an exception back instead of
// letting it escape: QCoro::waitFor alone never returns for a task that throws.
QCoro::Task<void> guarded(QCoro::Task<void> task, std::exception_ptr& failure) {
    // `task` is a by-value parameter and lives in this coroutine's frame until the await is over.
    // `failure` refers to a local of runToEnd, which stays inside waitFor until this coroutine has
    // finished, so the reference remains valid.
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
}

// The variant for tasks that give a value. `result` is assigned only when the task succeeds; after
// an exception it keeps the value it came with, and runToEnd does not return it.
template <typename T> QCoro::Task<void> guarded(QCoro::Task<T> task, T& result, std::exception_ptr& failure) {
    try {
        result = co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
}

// The exception is rethrown once the event loop is over, with its original type. Callers can
// therefore catch a specific error, as runSync does with BackupError, just as if the call were
// synchronous.
void runToEnd(QCoro::Task<void>&& task) {
    std::exception_ptr failure;
    QCoro::waitFor(guarded(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
}

// T must be default constructible and assignable, because the result exists before the task has
// produced it. That first value never reaches the caller: the function either rethrows or returns
// what the task assigned.
template <typename T> T runToEnd(QCoro::Task<T>&& task) {
    T result{};
    std::exception_ptr failure;
    QCoro::waitFor(guarded(std::move(task), result, failure));
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

// The backend client of one `sync` command, from the .env settings and the session store of the data
// folder; otherwise why there is none. It lives only as long as the command, so it never outlives the
// application object its network manager needs.
std::unique_ptr<SupabaseClient> makeClient(QString& problem) {
    // loadBackendSettings receives `problem` directly, so this early return adds no text of its
    // own.
    const std::optional<BackendSettings> settings = loadBackendSettings(&problem);
    if (!settings)
        return nullptr;
    SupabaseClient::Options options;
    options.url = settings->url;
    options.anonKey = settings->anonKey;
    options.sessionStore = makeDefaultSessionStore(dataDir());
    // The constructor refuses an unsuitable address or an empty key by throwing. Turning that into
    // a null result lets runSync treat it like absent settings, with the same exit code. The
    // options have been moved from by then, so the handler works only with the error and the path
    // of the settings file.
    try {
        return std::make_unique<SupabaseClient>(std::move(options));
    } catch (const BackendError& error) {
        // The refused address gets a sentence that names the setting to change; for other codes
        // the error's own message is passed on.
        if (error.code() == QLatin1String("insecure_url"))
            problem = QStringLiteral("SUPABASE_URL debe usar https (http sólo en una dirección local) en %1.")
                          .arg(locateEnvFile());
        else
            problem = QStringLiteral("La configuración de la nube en %1 no es válida: %2")
                          .arg(locateEnvFile(), error.message());
        return nullptr;
    }
}

// Starts with a space so that it can be appended to a finished sentence, and is empty when there
// is no log file to name.
QString logHint(const LoggingService& logging) {
    const QString file = logging.currentLogFile();
    return file.isEmpty() ? QString() : QStringLiteral(" Detalles en la bitácora %1.").arg(file);
}

// Anything but "seed" is treated as the removal, so callers must pass only "seed" or "clear";
// runCliCommand makes sure of that.
int runDemo(const QString& command, QIODevice& out, QIODevice& err) {
    const std::unique_ptr<KeyValueStore> store = openStore();
    DemoSeederService seeder(*store);
    if (command == QLatin1String("seed")) {
        // A false result is reported here. An exception from the seeder is not caught in this
        // function and gets the general sentence of runCliCommand.
        if (!runToEnd(seeder.seedDemoSchool())) {
            writeLine(err,
                      QStringLiteral("No se pudo crear la escuela de demostración; el almacén no cambió."));
            return kCliFailed;
        }
        writeLine(
            out,
            QStringLiteral("Escuela de demostración creada (clave %1).").arg(DemoSeederService::kClaveDemo));
        return kCliOk;
    }
    // The restore point service is built inside the try block as well, so trouble with its folder
    // is reported with the same sentence as a failed removal.
    try {
        RestorePointService restorePoints(*store, RestorePointService::folderFor(*store));
        runToEnd(seeder.removeDemoSchool(restorePoints));
    } catch (const std::exception& error) {
        writeLine(err,
                  QStringLiteral("No se pudo borrar la escuela de demostración; el almacén no cambió: %1")
                      .arg(QString::fromUtf8(error.what())));
        return kCliFailed;
    }
    writeLine(out, QStringLiteral("Escuela de demostración borrada (si había una)."));
    return kCliOk;
}

// An empty optional means that the moment was never recorded, and reads "nunca".
QString syncMomentText(const std::optional<QDateTime>& when) {
    return when ? momentText(*when) : QStringLiteral("nunca");
}

// What waits to be pushed and when this computer last pushed and pulled; needs no connection.
int printSyncStatus(QIODevice& out) {
    const std::unique_ptr<KeyValueStore> store = openStore();
    PreferencesService preferences(*store);
    // The counts come per table and are added up for the headline: with 3 pending in one table and
    // 2 in another, the line starts "Cambios por subir: 5" and the parentheses hold the detail by
    // table.
    const QHash<QString, qsizetype> pending = store->changeLog().pendingCounts();
    qsizetype total = 0;
    for (const qsizetype count : pending)
        total += count;
    writeLine(out,
              total == 0
                  ? QStringLiteral("Cambios por subir: ninguno")
                  : QStringLiteral("Cambios por subir: %1 (%2)").arg(total).arg(countsByTableText(pending)));
    writeLine(out, QStringLiteral("Última subida: ") + syncMomentText(preferences.getLastUpload()));
    writeLine(out,
              QStringLiteral("Última descarga de cambios: ") + syncMomentText(preferences.getLastPull()));
    return kCliOk;
}

// An empty `command` is the two-way synchronization, "upload" only sends, and whatever else
// arrives is taken as the download, which replaces local data. A new subcommand therefore needs
// its own branch before the download part. Settings are checked before the session, so a computer
// lacking both gets kCliNoBackend and not kCliNotSignedIn.
int runSync(const QString& command, const QStringList& options, QIODevice& out, QIODevice& err) {
    const std::unique_ptr<KeyValueStore> store = openStore();
    QString problem;
    const std::unique_ptr<SupabaseClient> client = makeClient(problem);
    if (!client) {
        writeLine(err, problem);
        return kCliNoBackend;
    }
    // `services` is declared after the store and the client it is built on, so it is destroyed
    // before either of them.
    SupabaseClient& backend = *client;
    Services services(*store, backend);
    // The stored session is read only when the client has none yet. The user is asked for
    // afterwards, because the restored session is what supplies it.
    if (!backend.currentSession())
        runToEnd(backend.restoreSession());
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user) {
        writeLine(err, QStringLiteral(
                           "No hay una sesión iniciada para la carpeta de datos %1: inicia sesión en Tavoru "
                           "con esa carpeta y vuelve a intentarlo.")
                           .arg(dataDir()));
        return kCliNotSignedIn;
    }
    if (command.isEmpty()) {
        // Conflicts are printed before completeness is checked, so they are shown even when the
        // synchronization stopped partway and the command fails.
        const SyncReport report = runToEnd(services.sync.syncNow());
        if (report.conflicts)
            writeLine(out, *report.conflicts);
        if (!report.complete) {
            writeLine(err,
                      QStringLiteral("La sincronización no se completó; lo que falta se enviará la próxima "
                                     "vez.") +
                          logHint(services.logging));
            return kCliFailed;
        }
        writeLine(out, QStringLiteral("Sincronizado (cuenta %1): %2 de la nube, %3.")
                           .arg(user->email,
                                countText(report.pulledChanges, QStringLiteral("cambio recibido"),
                                          QStringLiteral("cambios recibidos")),
                                countText(report.pushed, QStringLiteral("cambio subido"),
                                          QStringLiteral("cambios subidos"))));
        return kCliOk;
    }
    if (command == QLatin1String("upload")) {
        const bool everything = options.contains(QStringLiteral("--todo"));
        const qsizetype before = everything ? 0 : services.sync.pendingChangeCount();
        // Only the chosen side of the conditional is evaluated, so just one of the two upload
        // tasks is ever created.
        const bool uploaded =
            runToEnd(everything ? services.sync.resendEverything() : services.sync.uploadLocalData());
        if (!uploaded) {
            writeLine(err, QStringLiteral("La subida a la nube no se completó; vuelve a intentarlo.") +
                               logHint(services.logging));
            return kCliFailed;
        }
        writeLine(
            out, everything
                     ? QStringLiteral("Todos los registros ofrecidos a la nube (cuenta %1).").arg(user->email)
                     : QStringLiteral("%1 a la nube (cuenta %2).")
                           .arg(countText(before, QStringLiteral("cambio subido"),
                                          QStringLiteral("cambios subidos")),
                                user->email));
        return kCliOk;
    }
    // What remains is the download. It can fail in two ways that are told apart here: a
    // BackupError brings its own explanation, while a false result gets a fixed sentence and
    // points to the log. Other exceptions go on to runCliCommand.
    bool downloaded = false;
    try {
        downloaded = runToEnd(services.sync.downloadCloudData());
    } catch (const BackupError& error) {
        writeLine(err, error.message() +
                           QStringLiteral(" La descarga no se hizo; los datos locales no cambiaron."));
        return kCliFailed;
    }
    if (!downloaded) {
        writeLine(err, QStringLiteral("La descarga de la nube falló; los datos locales no cambiaron.") +
                           logHint(services.logging));
        return kCliFailed;
    }
    writeLine(out,
              QStringLiteral("Datos de la nube descargados al almacén local (cuenta %1).").arg(user->email));
    return kCliOk;
}

int listRestorePoints(QIODevice& out) {
    const std::unique_ptr<KeyValueStore> store = openStore();
    const RestorePointService restorePoints(*store, RestorePointService::folderFor(*store));
    const QList<RestorePoint> points = restorePoints.list();
    // Having no restore points is a normal answer, so the folder is named on `out` and the exit
    // code is kCliOk.
    if (points.isEmpty()) {
        writeLine(out, QStringLiteral("No hay puntos de restauración en %1.").arg(restorePoints.folder()));
        return kCliOk;
    }
    // The points are printed in the order list() gives them. As for the sizes, 1 byte gives 1024 /
    // 1024 = 1 KB, 1024 bytes give 2047 / 1024 = 1 KB and 1025 bytes give 2048 / 1024 = 2 KB; only
    // an empty file shows 0.
    for (const RestorePoint& point : points) {
        // Rounded up, so a small point never shows as 0 KB.
        const qint64 kilobytes = (point.sizeBytes + 1023) / 1024;
        // The path is substituted last, on purpose or not a useful order to keep: each arg call
        // looks for place markers in the text built so far, so a folder name containing something
        // like %3 would be altered by a later call.
        writeLine(out, QStringLiteral("%1  %2  %3 KB  %4")
                           .arg(momentText(point.created), restorePointReasonLabel(point.reason))
                           .arg(kilobytes)
                           .arg(point.filePath));
    }
    return kCliOk;
}

int restoreBackupFile(const QString& file, CloudRemovals removals, QIODevice& out) {
    // The whole file is read and checked before the store is opened.
    const BackupContents contents = BackupService::readFile(file);
    const std::unique_ptr<KeyValueStore> store = openStore();
    RestorePointService restorePoints(*store, RestorePointService::folderFor(*store));
    // Must be counted before the restore, while the store still holds the old records: once the
    // backup has replaced them there is nothing left to compare.
    const qsizetype missing = BackupService::recordsNotIn(*store, contents);
    // The restore hands back the point that keeps the earlier data. Its path is printed below,
    // since that is how the user can return to the state before this command.
    const RestorePoint before = restorePoints.restore(contents, removals);
    writeLine(out, QStringLiteral("Respaldo restaurado desde %1 (%2).")
                       .arg(file, countText(qint64(contents.entries.size()), QStringLiteral("clave"),
                                            QStringLiteral("claves"))));
    writeLine(
        out,
        QStringLiteral("Los datos anteriores quedaron en el punto de restauración %1.").arg(before.filePath));
    // Nothing is said when every stored record is in the backup, because the choice about the
    // cloud then makes no difference. Otherwise the sentence follows `removals`, so the user
    // learns what the next synchronization will do.
    if (missing > 0) {
        const QString records = countText(missing, QStringLiteral("registro que no está"),
                                          QStringLiteral("registros que no están"));
        writeLine(out, removals == CloudRemovals::RemoveFromCloud
                           ? QStringLiteral("%1 en el respaldo se quitarán también de la nube en la próxima "
                                            "sincronización.")
                                 .arg(records)
                           : QStringLiteral(
                                 "%1 en el respaldo seguirán en la nube y volverán en la próxima "
                                 "sincronización (usa --quitar-de-la-nube para quitarlos también de ella).")
                                 .arg(records));
    }
    return kCliOk;
}

// Returns the exit code so that a caller can report and leave in one statement. Without a problem
// sentence only the usage text is written.
int usage(QIODevice& err, const QString& problem = {}) {
    if (!problem.isEmpty())
        writeLine(err, problem);
    err.write(kUsage);
    return kCliUsage;
}

// What `export` was asked for.
struct ExportRequest {
    QString grupoId; // empty with todosLosGrupos
    bool todosLosGrupos = false;
    // 0 means not read yet. A request handed back by parseExportRequest holds 1, 2 or 3.
    int trimestre = 0;
    ExportChoices choices;
    QString carpeta;                     // empty: the default folder
    std::optional<RegisterPeriod> rango; // none: the trimester's range of the group's calendar
};

// The value of an option among its allowed names; the rules' own readers take any unknown text as the
// default, which would hide a typo.
template <typename Value, std::size_t N>
std::optional<Value> valueNamed(const QString& text, const std::array<Value, N>& values,
                                QString (*nameOf)(Value)) {
    // The accepted names come from `nameOf` itself, so no second list of spellings has to be kept
    // in step. The comparison is exact, upper and lower case included.
    for (const Value value : values) {
        if (nameOf(value) == text)
            return value;
    }
    return std::nullopt;
}

QString unknownValue(const QString& option, const QString& value, const QString& expected) {
    return QStringLiteral("Valor desconocido para %1: «%2» (se espera %3).").arg(option, value, expected);
}

// A text in the right shape that names no real day, such as February 30, is refused too, because
// QDate then gives an invalid date.
std::optional<QDate> parseDay(const QString& option, const QString& text, QString& problem) {
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) {
        problem = QStringLiteral("Fecha no válida para %1: «%2» (se espera AAAA-MM-DD).").arg(option, text);
        return std::nullopt;
    }
    return day;
}

// The value of --trimestre: 1, 2 or 3; otherwise says why in `problem` and gives nothing.
std::optional<int> parseTrimestre(const QString& text, QString& problem) {
    bool isNumber = false;
    // toInt clears `isNumber` for text that is not a whole number, the empty text included. A
    // missing --trimestre arrives as empty text, so it is reported here and the callers need no
    // check of their own. "2" gives 2, while "4" is a number but out of range.
    const int trimestre = text.toInt(&isNumber);
    if (!isNumber || trimestre < 1 || trimestre > 3) {
        problem = QStringLiteral("El trimestre debe ser 1, 2 o 3 (--trimestre N): «%1».").arg(text);
        return std::nullopt;
    }
    return trimestre;
}

// Reads the options of `export`; on a mistake, says why in `problem` and gives nothing.
std::optional<ExportRequest> parseExportRequest(const QStringList& options, QString& problem) {
    // Each of these flags switches off one section and takes no value.
    static const QHash<QString, RegisterSection> omissions{
        {QStringLiteral("--sin-alumnos"), RegisterSection::alumnos},
        {QStringLiteral("--sin-asistencias"), RegisterSection::asistencias},
        {QStringLiteral("--sin-evaluacion"), RegisterSection::evaluacion},
        {QStringLiteral("--sin-concentrado"), RegisterSection::concentrado},
    };
    // The options that take the following argument as their value. One that is missing here is
    // reported as unknown by the loop, even if code further down reads it.
    static const QStringList valued{
        QStringLiteral("--grupo"),
        QStringLiteral("--trimestre"),
        QStringLiteral("--formato"),
        QStringLiteral("--carpeta"),
        QStringLiteral("--detalle"),
        QStringLiteral("--nombres-alumnos"),
        QStringLiteral("--nombres-asistencias"),
        QStringLiteral("--nombres-evaluacion"),
        QStringLiteral("--desde"),
        QStringLiteral("--hasta"),
    };
    ExportRequest request;
    QHash<QString, QString> values;
    // Flags take effect at once, while options with a value are only collected and are interpreted
    // after the loop. Checks that depend on the sections, such as the one for the format, thus see
    // all the omissions wherever they stood on the command line.
    for (int i = 0; i < options.size(); ++i) {
        const QString& option = options.at(i);
        if (option == QLatin1String("--todos-los-grupos")) {
            request.todosLosGrupos = true;
        } else if (option == QLatin1String("--incluir-curp")) {
            request.choices.incluirCurp = true;
        } else if (omissions.contains(option)) {
            request.choices = setSection(request.choices, omissions.value(option), false);
        } else if (!valued.contains(option)) {
            problem = QStringLiteral("Opción desconocida para «export»: %1").arg(option);
            return std::nullopt;
        } else if (i + 1 == options.size()) {
            problem = QStringLiteral("Falta el valor de %1.").arg(option);
            return std::nullopt;
        } else {
            // Skips the value so that the loop does not read it as an option. Inserting an
            // existing key replaces its value, so a repeated option keeps the last one given.
            values.insert(option, options.at(++i));
        }
    }

    request.grupoId = values.value(QStringLiteral("--grupo"));
    // Exactly one of the two must be present. The sides are equal when both were given (true and
    // true) or neither was (false and false), and either case is the mistake.
    if (request.todosLosGrupos == values.contains(QStringLiteral("--grupo"))) {
        problem =
            QStringLiteral("Indica un grupo con --grupo ID o todos con --todos-los-grupos (uno de los dos).");
        return std::nullopt;
    }
    const std::optional<int> trimestre = parseTrimestre(values.value(QStringLiteral("--trimestre")), problem);
    if (!trimestre)
        return std::nullopt;
    request.trimestre = *trimestre;

    constexpr std::array nameFormats{NameFormat::mayusculas, NameFormat::tipoOracion};
    // Pairs each option with the field it sets, through a pointer to member, so one loop serves
    // the three sections. Another section with its own name format needs only a row here, a larger
    // array size and an entry in `valued`.
    const std::array<std::pair<QString, NameFormat ExportChoices::*>, 3> nameOptions{{
        {QStringLiteral("--nombres-alumnos"), &ExportChoices::formatoNombreAlumnos},
        {QStringLiteral("--nombres-asistencias"), &ExportChoices::formatoNombreAsistencias},
        {QStringLiteral("--nombres-evaluacion"), &ExportChoices::formatoNombreEvaluacion},
    }};
    // An option that was not given is passed over, which leaves the default of ExportChoices in
    // place.
    for (const auto& [option, field] : nameOptions) {
        if (!values.contains(option))
            continue;
        const std::optional<NameFormat> formato =
            valueNamed(values.value(option), nameFormats, nameFormatName);
        if (!formato) {
            problem = unknownValue(option, values.value(option), QStringLiteral("mayusculas o tipoOracion"));
            return std::nullopt;
        }
        request.choices.*field = *formato;
    }
    if (values.contains(QStringLiteral("--detalle"))) {
        const QString text = values.value(QStringLiteral("--detalle"));
        // The list of levels decides what is accepted: a level added to the enumeration is refused
        // until it is added here and to the sentence below.
        constexpr std::array levels{NivelDetalle::detallado, NivelDetalle::resumido, NivelDetalle::compacto};
        const std::optional<NivelDetalle> nivel = valueNamed(text, levels, nivelDetalleName);
        if (!nivel) {
            problem = unknownValue(QStringLiteral("--detalle"), text,
                                   QStringLiteral("detallado, resumido o compacto"));
            return std::nullopt;
        }
        request.choices = setNivelDetalle(request.choices, *nivel);
    }
    if (values.contains(QStringLiteral("--formato"))) {
        const QString text = values.value(QStringLiteral("--formato"));
        constexpr std::array formats{ExportFormat::excel, ExportFormat::pdf, ExportFormat::word};
        const std::optional<ExportFormat> formato = valueNamed(text, formats, exportFormatName);
        if (!formato) {
            problem = unknownValue(QStringLiteral("--formato"), text, QStringLiteral("excel, pdf o word"));
            return std::nullopt;
        }
        // Availability depends on the sections, so this needs the omissions already applied.
        // Asking for pdf with only --sin-asistencias is refused, since the evaluation and the
        // summary sheet are still in; with all three omissions named in the sentence it is the
        // students' list alone.
        if (!isFormatAvailable(request.choices, *formato)) {
            problem = QStringLiteral("El formato %1 sólo está disponible exportando únicamente los alumnos "
                                     "(añade --sin-asistencias --sin-evaluacion --sin-concentrado).")
                          .arg(text);
            return std::nullopt;
        }
        request.choices = chooseFormat(request.choices, *formato);
    }
    // Comes after every option that changes the choices, so it judges the final selection.
    if (!canGenerate(request.choices, false, true)) {
        problem = QStringLiteral("No hay nada que exportar: quita al menos una de las opciones "
                                 "--sin-alumnos, --sin-asistencias, --sin-evaluacion o --sin-concentrado.");
        return std::nullopt;
    }

    const bool hasDesde = values.contains(QStringLiteral("--desde"));
    // Both dates or neither: the comparison is true when just one of them was given, since half a
    // period cannot be completed from the calendar.
    if (hasDesde != values.contains(QStringLiteral("--hasta"))) {
        problem = QStringLiteral("El periodo necesita --desde y --hasta juntas.");
        return std::nullopt;
    }
    if (hasDesde) {
        const std::optional<QDate> first =
            parseDay(QStringLiteral("--desde"), values.value(QStringLiteral("--desde")), problem);
        // The second date is read only when the first was good. `problem` then keeps the sentence
        // about the first mistake, and testing `last` alone covers both dates.
        const std::optional<QDate> last =
            first ? parseDay(QStringLiteral("--hasta"), values.value(QStringLiteral("--hasta")), problem)
                  : std::nullopt;
        if (!last)
            return std::nullopt;
        // Equal days pass, so a period may start and end on the same day.
        if (*first > *last) {
            problem =
                QStringLiteral("El periodo está invertido: --desde %1 es posterior a --hasta %2.")
                    .arg(values.value(QStringLiteral("--desde")), values.value(QStringLiteral("--hasta")));
            return std::nullopt;
        }
        request.rango = RegisterPeriod{*first, *last};
    }
    // A relative folder is resolved against the current working directory. The empty text is left
    // alone, because making it absolute would name a real folder and hide that the default one is
    // wanted.
    const QString carpeta = values.value(QStringLiteral("--carpeta"));
    if (!carpeta.isEmpty())
        request.carpeta = QFileInfo(carpeta).absoluteFilePath();
    return request;
}

// Arguments are parsed before the store is opened, so a usage mistake does not touch the data
// folder. After that each group is exported on its own and the exit code sums up the whole run.
int runExport(const QStringList& options, QIODevice& out, QIODevice& err) {
    QString problem;
    const std::optional<ExportRequest> request = parseExportRequest(options, problem);
    if (!request)
        return usage(err, problem);

    const std::unique_ptr<KeyValueStore> store = openStore();
    PreferencesService preferences(*store);
    AlumnoProvider alumnos(*store);
    AsistenciaProvider asistencias(*store);
    RasgoEvaluacionProvider rasgos(*store);
    EvidenciaProvider evidencias(*store);
    CalificacionProvider calificaciones(*store);
    GrupoProvider grupos(*store);
    CentroTrabajoProvider centros(*store);
    CalendarioProvider calendario(*store);
    // The values are matched by position, so their order has to follow RegisterHolders. The
    // providers are locals of this function and so outlive each export in the loop below.
    const RegisterHolders holders{alumnos, asistencias, rasgos,      evidencias, calificaciones,
                                  grupos,  centros,     preferences, calendario};

    QList<Grupo> chosen;
    for (const Grupo& grupo : grupos.loadAllGrupos()) {
        if (request->todosLosGrupos || grupo.id() == request->grupoId)
            chosen.append(grupo);
    }
    if (chosen.isEmpty()) {
        writeLine(err, request->todosLosGrupos
                           ? QStringLiteral("No hay grupos que exportar.")
                           : QStringLiteral("El grupo «%1» no existe.").arg(request->grupoId));
        return kCliFailed;
    }
    ExportService exporter;
    bool allWritten = true;
    // One group's failure is reported and the others are still written.
    for (const Grupo& grupo : chosen) {
        // Declared outside the try block because a failure reaches the message below in two ways:
        // as a result that is not ok, or as an exception. A successful group leaves through
        // `continue` and never gets there.
        QString reason;
        try {
            // The group's calendar gives the default period and the attendance sheet's days without classes.
            calendario.loadCalendario(grupo.centroTrabajoId(), preferences.getEstadoMexico());
            RegisterExportRequest asked;
            asked.grupoId = grupo.id();
            asked.grupoNombre = grupo.nombreGenerado();
            asked.trimestre = request->trimestre;
            asked.choices = request->choices;
            asked.rango = request->rango;
            // The default is worked out anew for each group, from the calendar just loaded for it,
            // and put in `asked`, not in the shared request. Otherwise the first group's period
            // would be used for all the groups after it.
            if (!asked.rango) {
                const TrimesterRange range = defaultRegisterPeriod(calendario, request->trimestre).range;
                asked.rango = RegisterPeriod{range.first, range.second};
            }
            asked.carpeta = request->carpeta;
            const RegisterExportResult result = runToEnd(exporter.exportRegister(holders, asked));
            // The path is printed as soon as its file is written, so the lines on `out` name what
            // exists even if a later group fails.
            if (result.ok()) {
                writeLine(out, *result.filePath);
                continue;
            }
            // The writer's error has priority; when it is empty, the failure came from gathering
            // the data.
            reason = result.writerError.isEmpty() ? result.gatherError : result.writerError;
        } catch (const std::exception& error) {
            reason = QString::fromUtf8(error.what());
        }
        writeLine(err, QStringLiteral("No se pudo exportar el grupo %1 (%2): %3")
                           .arg(grupo.nombreGenerado(), grupo.id(), reason));
        allWritten = false;
    }
    // One failed group is enough for the failure code. With three groups and one failure, `out`
    // has two paths, `err` has one sentence and the command returns kCliFailed.
    return allWritten ? kCliOk : kCliFailed;
}

// Reads the options of `reporte`; on a mistake, says why in `problem` and gives nothing.
std::optional<ParentsReportRequest> parseReportRequest(const QStringList& options, QString& problem) {
    // Here every option takes a value, so unlike in `export` the loop has no flags to tell apart:
    // arguments are read in pairs of name and value.
    static const QStringList valued{QStringLiteral("--grupo"), QStringLiteral("--trimestre"),
                                    QStringLiteral("--alumno"), QStringLiteral("--carpeta")};
    QHash<QString, QString> values;
    for (int i = 0; i < options.size(); ++i) {
        const QString& option = options.at(i);
        if (!valued.contains(option)) {
            problem = QStringLiteral("Opción desconocida para «reporte»: %1").arg(option);
            return std::nullopt;
        }
        if (i + 1 == options.size()) {
            problem = QStringLiteral("Falta el valor de %1.").arg(option);
            return std::nullopt;
        }
        values.insert(option, options.at(++i));
    }
    ParentsReportRequest request;
    request.grupoId = values.value(QStringLiteral("--grupo"));
    // Covers both an absent --grupo and one with empty text.
    if (request.grupoId.isEmpty()) {
        problem = QStringLiteral("Indica el grupo con --grupo ID.");
        return std::nullopt;
    }
    const std::optional<int> trimestre = parseTrimestre(values.value(QStringLiteral("--trimestre")), problem);
    if (!trimestre)
        return std::nullopt;
    request.trimestre = *trimestre;
    // Looks at whether the option was given, not at its text. An empty --alumno is still a request
    // for one student and goes through the membership check in runReporte, where it does not
    // silently turn into a report of the whole group.
    if (values.contains(QStringLiteral("--alumno")))
        request.alumnoId = values.value(QStringLiteral("--alumno"));
    const QString carpeta = values.value(QStringLiteral("--carpeta"));
    if (!carpeta.isEmpty())
        request.carpeta = QFileInfo(carpeta).absoluteFilePath();
    return request;
}

int runReporte(const QStringList& options, QIODevice& out, QIODevice& err) {
    QString problem;
    // Not const, unlike the request in runExport: the group's name is filled in once the group has
    // been found.
    std::optional<ParentsReportRequest> request = parseReportRequest(options, problem);
    if (!request)
        return usage(err, problem);

    const std::unique_ptr<KeyValueStore> store = openStore();
    PreferencesService preferences(*store);
    GrupoProvider grupos(*store);
    CalendarioProvider calendario(*store);
    std::optional<Grupo> grupo;
    for (const Grupo& candidate : grupos.loadAllGrupos()) {
        if (candidate.id() == request->grupoId)
            grupo = candidate;
    }
    if (!grupo) {
        writeLine(err, QStringLiteral("El grupo «%1» no existe.").arg(request->grupoId));
        return kCliFailed;
    }
    // Only a report for one student needs this check. It looks among the students of the chosen
    // group, so an ID that belongs to another group is refused just like an unknown one.
    if (request->alumnoId) {
        const QList<Alumno> alumnos = LocalAlumnoRepository(*store).getAlumnos(grupo->id());
        const bool enGrupo = std::any_of(alumnos.cbegin(), alumnos.cend(), [&](const Alumno& alumno) {
            return alumno.id() == *request->alumnoId;
        });
        if (!enGrupo) {
            writeLine(err, QStringLiteral("El alumno «%1» no está en el grupo %2.")
                               .arg(*request->alumnoId, grupo->nombreGenerado()));
            return kCliFailed;
        }
    }
    // The group's calendar gives the trimester's days, as for the register.
    calendario.loadCalendario(grupo->centroTrabajoId(), preferences.getEstadoMexico());
    request->grupoNombre = grupo->nombreGenerado();
    // Reads the active calendar, so it has to stay after the loadCalendario call above; built
    // earlier, it would not have the calendar of this group's school.
    const StudentReportSources sources{*store, preferences, calendario.activeCalendario()};
    ExportService exporter;
    const RegisterExportResult result = runToEnd(exporter.exportParentsReport(sources, *request));
    if (!result.ok()) {
        writeLine(err, result.errorSentence());
        return kCliFailed;
    }
    writeLine(out, *result.filePath);
    return kCliOk;
}

int printValue(const QString& key, QIODevice& out, QIODevice& err) {
    // The store is a temporary that is closed at the end of this statement. What is used
    // afterwards is the value held by the optional.
    const std::optional<StoreValue> value = openStore()->documentValue(key);
    if (!value) {
        writeLine(err, QStringLiteral("La clave \"%1\" no existe en el almacén.").arg(key));
        return kCliKeyNotFound;
    }
    // Text goes out byte for byte, without conversion; a flag is printed as true or false and a
    // number in decimal. The last branch assumes the only type left is qint64: std::get throws for
    // anything else, so a type added to StoreValue needs a branch before it.
    if (const auto* text = std::get_if<QByteArray>(&*value))
        out.write(*text);
    else if (const auto* flag = std::get_if<bool>(&*value))
        out.write(*flag ? "true" : "false");
    else
        out.write(QByteArray::number(std::get<qint64>(*value)));
    // Added for each kind of value, so a stored text that already ends in a line break is followed
    // by a second one.
    out.write("\n");
    return kCliOk;
}

} // namespace

// The branches are tried from top to bottom and each one returns. Those that match two words check
// the number of arguments themselves before any work starts.
int runCliCommand(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    // The same text serves two outcomes: a call without arguments is a mistake and gets it on
    // `err` with kCliUsage, while a request for help gets it on `out` with kCliOk.
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
        arguments.first() == QLatin1String("-h")) {
        if (arguments.isEmpty())
            return usage(err);
        out.write(kUsage);
        return kCliOk;
    }
    // Compares the whole list, so --version followed by anything else is not accepted here and
    // ends as an unknown command.
    if (arguments == QStringList{QStringLiteral("--version")}) {
        writeLine(out, QString::fromLatin1(kVersionLine));
        return kCliOk;
    }
    // value() gives empty text past the end of the list, so a single argument needs no special
    // care. For `sync` alone, `what` becomes "sync " with a trailing space, which equals none of
    // the two-word names; that is why the plain command is recognized by its group and argument
    // count.
    const QString group = arguments.value(0);
    const QString command = arguments.value(1);
    const QString what = group + QLatin1Char(' ') + command;
    try {
        if (what == QLatin1String("backup restore")) {
            QStringList rest = arguments.mid(2);
            // Removes the flag wherever it stands and tells from the count whether it was there.
            // What is left must be the file alone, so the flag works both before and after it.
            const bool removeFromCloud = rest.removeAll(QStringLiteral("--quitar-de-la-nube")) > 0;
            if (rest.size() != 1)
                return usage(err, QStringLiteral("«backup restore» necesita exactamente un ARCHIVO."));
            return restoreBackupFile(
                rest.first(), removeFromCloud ? CloudRemovals::RemoveFromCloud : CloudRemovals::StayInCloud,
                out);
        }
        if (what == QLatin1String("backup create")) {
            if (arguments.size() != 3)
                return usage(err, QStringLiteral("«%1» necesita exactamente un ARCHIVO.").arg(what));
            const QString file = arguments.at(2);
            // The temporary store stays open until createBackup has returned, as it lives to the
            // end of the full expression.
            const int count = BackupService::createBackup(*openStore(), file);
            writeLine(out,
                      QStringLiteral("Respaldo creado en %1 (%2).")
                          .arg(file, countText(count, QStringLiteral("clave"), QStringLiteral("claves"))));
            return kCliOk;
        }
        if (what == QLatin1String("backup list")) {
            if (arguments.size() != 2)
                return usage(err, QStringLiteral("«backup list» no lleva argumentos."));
            return listRestorePoints(out);
        }
        if (what == QLatin1String("store keys")) {
            if (arguments.size() != 2)
                return usage(err, QStringLiteral("«store keys» no lleva argumentos."));
            for (const QString& key : openStore()->keys())
                writeLine(out, key);
            return kCliOk;
        }
        if (what == QLatin1String("store get")) {
            if (arguments.size() != 3)
                return usage(err, QStringLiteral("«store get» necesita exactamente una CLAVE."));
            return printValue(arguments.at(2), out, err);
        }
        // These three share the rule that nothing may follow the two words, so one check serves
        // them all. The group then decides which function runs.
        if (what == QLatin1String("demo seed") || what == QLatin1String("demo clear") ||
            what == QLatin1String("sync download")) {
            if (arguments.size() != 2)
                return usage(err, QStringLiteral("«%1» no lleva argumentos.").arg(what));
            return group == QLatin1String("demo") ? runDemo(command, out, err)
                                                  : runSync(command, {}, out, err);
        }
        // Only the bare word starts the two-way synchronization. With a further word it falls
        // through to the branches below, so a mistyped subcommand is reported and not run as a
        // full synchronization.
        if (group == QLatin1String("sync") && arguments.size() == 1)
            return runSync(QString(), {}, out, err);
        if (what == QLatin1String("sync status")) {
            if (arguments.size() != 2)
                return usage(err, QStringLiteral("«sync status» no lleva argumentos."));
            return printSyncStatus(out);
        }
        if (what == QLatin1String("sync upload")) {
            const QStringList options = arguments.mid(2);
            if (!(options.isEmpty() || options == QStringList{QStringLiteral("--todo")}))
                return usage(err, QStringLiteral("«sync upload» sólo acepta --todo."));
            return runSync(command, options, out, err);
        }
        // Matched by the first word alone, because the second argument is already an option here.
        // For the same reason the options start at index 1 and not at 2.
        if (group == QLatin1String("export"))
            return runExport(arguments.mid(1), out, err);
        if (group == QLatin1String("reporte"))
            return runReporte(arguments.mid(1), out, err);
        if (what == QLatin1String("alumnos importar")) {
            const int code = runAlumnosImportar(arguments.mid(2), out, err);
            // The import has already written what was wrong to `err`, so only the usage text is
            // added, in the same order as usage() does it.
            if (code == kCliUsage)
                err.write(kUsage);
            return code;
        }
        return usage(err, QStringLiteral("Orden desconocida: %1").arg(arguments.join(QLatin1Char(' '))));
    } catch (const BackupError& error) {
        // Handlers are tried in order, so the specific errors must stay ahead of std::exception.
        // Their messages are shown as they are, while anything else is introduced as unexpected.
        writeLine(err, error.message());
    } catch (const StoreError& error) {
        writeLine(err, QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        writeLine(err, QStringLiteral("Error inesperado: %1").arg(QString::fromUtf8(error.what())));
    }
    // Reached only from the handlers above, since every path through the try block returns its own
    // code.
    return kCliFailed;
}

} // namespace tavoru

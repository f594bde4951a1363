/*
 * Runs one command of the command-line tool. The first two arguments form the command name; the
 * argument count is checked before the store is opened, results go to `out`, problems to `err`,
 * and the return value is the process exit code. Backup and store commands call their code
 * directly, while demo and sync commands start coroutines that runToEnd() drives in a local event
 * loop. Helpers catch an exception only where they can give a better message or exit code; the
 * others reach the handlers at the end of runCliCommand().
 */
#include "CliCommands.h"

#include "AppPaths.h"
#include "BackendError.h"
#include "BackupService.h"
#include "DemoSeederService.h"
#include "EnvFile.h"
#include "KeyValueStore.h"
#include "Services.h"
#include "SessionStore.h"
#include "SupabaseClient.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace tavoru {

namespace {

// The command names shown here are compared as literal strings in runCliCommand(), so adding or
// renaming a command means changing both places. The text is written as its raw bytes, without
// going through QString.
constexpr char kUsage[] =
    "Uso:\n"
    "  tavoru-cli backup create ARCHIVO   guarda un respaldo de todo el almacén\n"
    "  tavoru-cli backup restore ARCHIVO  reemplaza el almacén con un respaldo\n"
    "  tavoru-cli store keys              lista las claves, una por línea\n"
    "  tavoru-cli store get CLAVE         muestra el valor de una clave\n"
    "  tavoru-cli demo seed               crea la escuela de demostración (reemplaza la anterior)\n"
    "  tavoru-cli demo clear              borra la escuela de demostración\n"
    "  tavoru-cli sync upload             sube los datos locales a la nube\n"
    "  tavoru-cli sync download           reemplaza los datos locales con los de la nube\n"
    "La carpeta de datos es $TAVORU_DATA_DIR cuando está definida. «sync» usa la sesión\n"
    "guardada al iniciar sesión en Tavoru con esa carpeta y la nube del archivo .env\n"
    "($TAVORU_ENV_FILE cuando está definida).\n"
    "Códigos de salida: 0 bien, 1 falló, 2 clave inexistente, 3 sin sesión iniciada,\n"
    "4 sin configuración de la nube, 64 uso incorrecto.\n";

// Encodes as UTF-8 whatever the locale is, so the accents in messages and keys come out the same
// on every platform.
void writeLine(QIODevice& device, const QString& text) {
    device.write((text + QLatin1Char('\n')).toUtf8());
}

// The store of the data folder, open for one command.
std::unique_ptr<KeyValueStore> openStore() {
    // The caller owns the store, and a command should keep it alive for as long as any service
    // built on it.
    return std::make_unique<KeyValueStore>(storeFilePath());
}

// Runs a task to its end in a local event loop. The guard coroutines hand an exception back instead of
// letting it escape: QCoro::waitFor alone never returns for a task that throws.
QCoro::Task<void> guarded(QCoro::Task<void> task, std::exception_ptr& failure) {
    // co_await rethrows here what the task threw. `failure` refers to a local of runToEnd(), which
    // stays valid because waitFor() blocks there until this coroutine has finished.
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
}

// Same guard for a task with a result: `result` is assigned only on success, so after an exception
// it still holds the false set by runToEnd().
QCoro::Task<void> guarded(QCoro::Task<bool> task, bool& result, std::exception_ptr& failure) {
    try {
        result = co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
}

// Moving the task into guarded() makes that coroutine's frame its owner until it ends. The
// exception is rethrown on the caller's own stack, where an ordinary try block can catch it.
void runToEnd(QCoro::Task<void>&& task) {
    std::exception_ptr failure;
    QCoro::waitFor(guarded(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
}

bool runToEnd(QCoro::Task<bool>&& task) {
    bool result = false;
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
    // Receives `problem` so that the reason for having no settings can reach the user: runSync()
    // prints it as it stands when no client comes back.
    const std::optional<BackendSettings> settings = loadBackendSettings(&problem);
    if (!settings)
        return nullptr;
    SupabaseClient::Options options;
    options.url = settings->url;
    options.anonKey = settings->anonKey;
    // Tied to the data folder, like the store: changing the folder changes both the records and
    // the session that a sync uses.
    options.sessionStore = makeDefaultSessionStore(dataDir());
    // A rejected configuration is turned into a null client plus a message, so runSync() ends with
    // kCliNoBackend instead of the general kCliFailed.
    try {
        return std::make_unique<SupabaseClient>(std::move(options));
    } catch (const BackendError& error) {
        if (error.code() == QLatin1String("insecure_url"))
            problem = QStringLiteral("SUPABASE_URL debe usar https (http sólo en una dirección local) en %1.")
                          .arg(locateEnvFile());
        else
            problem = QStringLiteral("La configuración de la nube en %1 no es válida: %2")
                          .arg(locateEnvFile(), error.message());
        return nullptr;
    }
}

// Starts with a space because it is appended to a finished sentence; it is empty when there is no
// log file to point to.
QString logHint(const LoggingService& logging) {
    const QString file = logging.currentLogFile();
    return file.isEmpty() ? QString() : QStringLiteral(" Detalles en la bitácora %1.").arg(file);
}

// Handles exactly `seed` and `clear`: whatever is not `seed` runs the removal, so runCliCommand()
// must let no other name through.
int runDemo(const QString& command, QIODevice& out, QIODevice& err) {
    const std::unique_ptr<KeyValueStore> store = openStore();
    DemoSeederService seeder(*store);
    if (command == QLatin1String("seed")) {
        // seedDemoSchool() catches standard exceptions itself and reports them as false, which is
        // why this branch needs no try block while the removal below does.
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
    // clearDemoSchool() lets its exceptions out. They are caught here rather than in
    // runCliCommand() so that the message can add that the store did not change.
    try {
        runToEnd(seeder.clearDemoSchool());
    } catch (const std::exception& error) {
        writeLine(err,
                  QStringLiteral("No se pudo borrar la escuela de demostración; el almacén no cambió: %1")
                      .arg(QString::fromUtf8(error.what())));
        return kCliFailed;
    }
    writeLine(out, QStringLiteral("Escuela de demostración borrada (si había una)."));
    return kCliOk;
}

// The declaration order matters: locals are destroyed in reverse, so `services`, which is given
// references to the store and the client, goes before both of them.
int runSync(const QString& command, QIODevice& out, QIODevice& err) {
    const std::unique_ptr<KeyValueStore> store = openStore();
    QString problem;
    const std::unique_ptr<SupabaseClient> client = makeClient(problem);
    if (!client) {
        writeLine(err, problem);
        return kCliNoBackend;
    }
    SupabaseClient& backend = *client;
    Services services(*store, backend);
    // Restoring is needed only while the client holds no session yet. Whether it worked is read
    // from currentUser() below, not from the call itself.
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
    // As in runDemo(), the other name is not checked: anything but `upload` would replace the
    // local data with the cloud's.
    if (command == QLatin1String("upload")) {
        if (!runToEnd(services.sync.uploadLocalData())) {
            writeLine(err, QStringLiteral("La subida a la nube no se completó; vuelve a intentarlo.") +
                               logHint(services.logging));
            return kCliFailed;
        }
        writeLine(out, QStringLiteral("Datos locales subidos a la nube (cuenta %1).").arg(user->email));
        return kCliOk;
    }
    if (!runToEnd(services.sync.downloadCloudData())) {
        writeLine(err, QStringLiteral("La descarga de la nube falló; los datos locales no cambiaron.") +
                           logHint(services.logging));
        return kCliFailed;
    }
    writeLine(out,
              QStringLiteral("Datos de la nube descargados al almacén local (cuenta %1).").arg(user->email));
    return kCliOk;
}

// Puts the specific problem, if there is one, before the full help. Both go to `err`, unlike a
// requested --help, which goes to `out` and counts as success.
int usage(QIODevice& err, const QString& problem = {}) {
    if (!problem.isEmpty())
        writeLine(err, problem);
    err.write(kUsage);
    return kCliUsage;
}

// The value is held in a local, so it outlives the temporary store, which is gone at the end of
// this statement. A missing key has its own exit code, so a script can tell it from an empty text.
int printValue(const QString& key, QIODevice& out, QIODevice& err) {
    const std::optional<StoreValue> value = openStore()->value(key);
    if (!value) {
        writeLine(err, QStringLiteral("La clave \"%1\" no existe en el almacén.").arg(key));
        return kCliKeyNotFound;
    }
    // Text goes out byte for byte as stored, with only a newline added. The last branch assumes
    // qint64: std::get would throw if StoreValue gained another type.
    if (const auto* text = std::get_if<QByteArray>(&*value))
        out.write(*text);
    else if (const auto* flag = std::get_if<bool>(&*value))
        out.write(*flag ? "true" : "false");
    else
        out.write(QByteArray::number(std::get<qint64>(*value)));
    out.write("\n");
    return kCliOk;
}

} // namespace

int runCliCommand(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    // The empty case has to be tested first, since first() must not be called on an empty list.
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
        arguments.first() == QLatin1String("-h")) {
        if (arguments.isEmpty())
            return usage(err);
        out.write(kUsage);
        return kCliOk;
    }
    // value() gives an empty string for a missing position, so `backup` alone becomes "backup "
    // with a trailing space, matches no command and ends as an unknown one.
    const QString group = arguments.value(0);
    const QString command = arguments.value(1);
    const QString what = group + QLatin1Char(' ') + command;
    try {
        if (what == QLatin1String("backup create") || what == QLatin1String("backup restore")) {
            // The count includes the two words of the command: 3 means one operand, 2 means none.
            // It is checked before openStore(), so a mistyped call never touches the data.
            if (arguments.size() != 3)
                return usage(err, QStringLiteral("«%1» necesita exactamente un ARCHIVO.").arg(what));
            const QString file = arguments.at(2);
            const std::unique_ptr<KeyValueStore> store = openStore();
            if (command == QLatin1String("create")) {
                const int count = BackupService::createBackup(*store, file);
                writeLine(out, QStringLiteral("Respaldo creado en %1 (%2 claves).").arg(file).arg(count));
            } else {
                const int count = BackupService::restoreBackup(*store, file);
                writeLine(out,
                          QStringLiteral("Respaldo restaurado desde %1 (%2 claves).").arg(file).arg(count));
            }
            return kCliOk;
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
        if (what == QLatin1String("demo seed") || what == QLatin1String("demo clear") ||
            what == QLatin1String("sync upload") || what == QLatin1String("sync download")) {
            if (arguments.size() != 2)
                return usage(err, QStringLiteral("«%1» no lleva argumentos.").arg(what));
            return group == QLatin1String("demo") ? runDemo(command, out, err) : runSync(command, out, err);
        }
        return usage(err, QStringLiteral("Orden desconocida: %1").arg(arguments.join(QLatin1Char(' '))));
    } catch (const BackupError& error) {
        writeLine(err, error.message());
    } catch (const StoreError& error) {
        writeLine(err, QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        writeLine(err, QStringLiteral("Error inesperado: %1").arg(QString::fromUtf8(error.what())));
    }
    // Reached only through one of the handlers above, because every path in the try block returns.
    // The specific error types come before std::exception, as handlers are tried in order.
    return kCliFailed;
}

} // namespace tavoru

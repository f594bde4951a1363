#include "CliCommands.h"

#include "AppPaths.h"
#include "BackupService.h"
#include "KeyValueStore.h"

namespace tavoru {

namespace {

constexpr char kUsage[] = "Uso:\n"
                          "  tavoru-cli backup create ARCHIVO   guarda un respaldo de todo el almacén\n"
                          "  tavoru-cli backup restore ARCHIVO  reemplaza el almacén con un respaldo\n"
                          "  tavoru-cli store keys              lista las claves, una por línea\n"
                          "  tavoru-cli store get CLAVE         muestra el valor de una clave\n"
                          "La carpeta de datos es $TAVORU_DATA_DIR cuando está definida.\n";

void writeLine(QIODevice& device, const QString& text) {
    device.write((text + QLatin1Char('\n')).toUtf8());
}

KeyValueStore& openStore() {
    if (!KeyValueStore::hasInstance())
        KeyValueStore::setInstance(std::make_unique<KeyValueStore>(storeFilePath()));
    return KeyValueStore::instance();
}

int usage(QIODevice& err, const QString& problem = {}) {
    if (!problem.isEmpty())
        writeLine(err, problem);
    err.write(kUsage);
    return kCliUsage;
}

int printValue(const QString& key, QIODevice& out, QIODevice& err) {
    const std::optional<StoreValue> value = openStore().value(key);
    if (!value) {
        writeLine(err, QStringLiteral("La clave \"%1\" no existe en el almacén.").arg(key));
        return kCliKeyNotFound;
    }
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
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
        arguments.first() == QLatin1String("-h")) {
        if (arguments.isEmpty())
            return usage(err);
        out.write(kUsage);
        return kCliOk;
    }
    const QString group = arguments.value(0);
    const QString command = arguments.value(1);
    const QString what = group + QLatin1Char(' ') + command;
    try {
        if (what == QLatin1String("backup create") || what == QLatin1String("backup restore")) {
            if (arguments.size() != 3)
                return usage(err, QStringLiteral("«%1» necesita exactamente un ARCHIVO.").arg(what));
            const QString file = arguments.at(2);
            openStore();
            if (command == QLatin1String("create")) {
                const int count = BackupService::createBackup(file);
                writeLine(out, QStringLiteral("Respaldo creado en %1 (%2 claves).").arg(file).arg(count));
            } else {
                const int count = BackupService::restoreBackup(file);
                writeLine(out,
                          QStringLiteral("Respaldo restaurado desde %1 (%2 claves).").arg(file).arg(count));
            }
            return kCliOk;
        }
        if (what == QLatin1String("store keys")) {
            if (arguments.size() != 2)
                return usage(err, QStringLiteral("«store keys» no lleva argumentos."));
            for (const QString& key : openStore().keys())
                writeLine(out, key);
            return kCliOk;
        }
        if (what == QLatin1String("store get")) {
            if (arguments.size() != 3)
                return usage(err, QStringLiteral("«store get» necesita exactamente una CLAVE."));
            return printValue(arguments.at(2), out, err);
        }
        return usage(err, QStringLiteral("Orden desconocida: %1").arg(arguments.join(QLatin1Char(' '))));
    } catch (const BackupError& error) {
        writeLine(err, error.message());
    } catch (const StoreError& error) {
        writeLine(err, QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        writeLine(err, QStringLiteral("Error inesperado: %1").arg(QString::fromUtf8(error.what())));
    }
    return kCliFailed;
}

} // namespace tavoru

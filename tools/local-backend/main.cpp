// tavoru-local-backend: a Supabase-compatible server for development and tests.
#include "BackendServer.h"
#include "Database.h"
#include "Options.h"
#include "RestService.h"
#include "ServerKeys.h"
#include "StorageService.h"
#include "TableSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iostream>

namespace {

// Decides by the file name alone, without reading the contents. Only the part after the last dot
// counts and case is ignored: "report.JSON" gives application/json, while "logs.tar.gz" or a name
// with no dot gives application/octet-stream.
std::string contentTypeFor(const std::string& path) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return "application/json";
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("log"))
        return "text/plain";
    return "application/octet-stream";
}

// Runs the requested object and row writes, in that order, and returns the process exit code. Both
// may be given in one call; an unreadable file returns 1 before the row is attempted.
int operatorCommand(Database& db, const Options& options) {
    if (!options.putObject.empty()) {
        QFile file(QString::fromStdString(options.putObject[2]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "cannot read " << options.putObject[2] << std::endl;
            return 1;
        }
        // The file is opened without text mode and the copy keeps its length, so line endings and
        // zero bytes reach the store unchanged.
        const QByteArray bytes = file.readAll();
        StorageService::putObject(db, options.putObject[0], options.putObject[1], bytes.toStdString(),
                                  contentTypeFor(options.putObject[2]));
    }
    if (!options.putRow.empty())
        RestService::putRow(db, options.putRow[0], Json::parse(options.putRow[1]));
    return 0;
}

} // namespace

// Exit codes are 2 for bad arguments, 1 for a failure while working and 0 otherwise. Help and
// schema output come before the database is opened, so they leave no data file behind.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::string error;
    const auto options = Options::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << error << "\n\n" << Options::usage();
        return 2;
    }
    if (options->help) {
        std::cout << Options::usage();
        return 0;
    }
    if (options->printSchema) {
        std::cout << describeSchema().dump(2) << std::endl;
        return 0;
    }
    try {
        // Creates missing parent folders of the data file before the database is opened there.
        QDir().mkpath(QFileInfo(QString::fromStdString(options->dataFile)).absolutePath());
        Database db(options->dataFile);
        RestService::trackStoredRows(db);
        const ServerKeys keys(db);
        if (!options->putObject.empty() || !options->putRow.empty())
            return operatorCommand(db, *options);

        // The port is a parameter because the configured one and the one bind returns are separate
        // values.
        const auto printEnv = [&](int port) {
            std::cout << "SUPABASE_URL=http://127.0.0.1:" << port << "\nSUPABASE_ANON_KEY=" << keys.anonKey()
                      << std::endl;
        };
        // Nothing is bound on this path, so the configured port is printed.
        if (options->printEnv) {
            printEnv(options->port);
            return 0;
        }
        // Declared after db and keys, so it is destroyed before them.
        BackendServer server(db, keys, *options);
        const int port = server.bind(options->port);
        if (port <= 0) {
            std::cerr << "cannot listen on 127.0.0.1:" << options->port << std::endl;
            return 1;
        }
        const std::string baseUrl = "http://127.0.0.1:" + std::to_string(port);
        printEnv(port);
        // Connections queue on the bound socket until the accept loop starts, so this line means ready.
        std::cout << "listening on " << baseUrl << std::endl;
        server.run(baseUrl);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

#include "EnvFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tavoru {

namespace {

const QString kUrlName = QStringLiteral("SUPABASE_URL");
const QString kKeyName = QStringLiteral("SUPABASE_ANON_KEY");
const QString kSupportNumberName = QStringLiteral("SUPPORT_WHATSAPP_NUMBER");

QString unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

void report(QString* problem, const QString& text) {
    if (problem)
        *problem = text;
}

} // namespace

QHash<QString, QString> parseEnvText(const QByteArray& text) {
    QHash<QString, QString> values;
    QString all = QString::fromUtf8(text);
    if (all.startsWith(QChar(0xFEFF))) // an editor's byte order mark
        all.remove(0, 1);
    for (const QString& rawLine : all.split(QLatin1Char('\n'))) {
        QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("export")) && line.size() > 6 && line.at(6).isSpace())
            line = line.mid(7).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue; // not an assignment
        const QString name = line.left(equals).trimmed();
        if (name.isEmpty())
            continue;
        values.insert(name, unquoted(line.mid(equals + 1).trimmed()));
    }
    return values;
}

EnvFilePlaces defaultEnvFilePlaces() {
    // Beside the program (a build or portable copy), then the share folder of its prefix.
    const QString appDir = QCoreApplication::applicationDirPath();
    return {QStringLiteral(TAVORU_SYSTEM_ENV_FILE),
            {QDir::cleanPath(appDir + QStringLiteral("/.env")),
             QDir::cleanPath(appDir + QStringLiteral("/../share/tavoru/.env"))}};
}

QString locateEnvFile(const EnvFilePlaces& places) {
    const QString chosen = qEnvironmentVariable("TAVORU_ENV_FILE");
    if (!chosen.isEmpty())
        return QFileInfo(chosen).absoluteFilePath();
    for (const QString& candidate : QStringList{places.systemFile} + places.developmentFiles) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

std::optional<BackendSettings> loadBackendSettings(QString* problem, const EnvFilePlaces& places) {
    const QString path = locateEnvFile(places);
    if (path.isEmpty()) {
        report(problem, QStringLiteral("No se encontró la configuración de la nube: escriba %1 y %2 en %3 "
                                       "(también se buscó en %4; otra ubicación: variable TAVORU_ENV_FILE).")
                            .arg(kUrlName, kKeyName, places.systemFile,
                                 places.developmentFiles.join(QStringLiteral(" y "))));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(problem, QStringLiteral("No se pudo leer el archivo de configuración %1: %2.")
                            .arg(path, file.errorString()));
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    if (text.trimmed().isEmpty()) {
        report(problem, QStringLiteral("El archivo de configuración %1 está vacío; debe definir %2 y %3.")
                            .arg(path, kUrlName, kKeyName));
        return std::nullopt;
    }
    const QHash<QString, QString> values = parseEnvText(text);
    const QString url = values.value(kUrlName);
    const QString key = values.value(kKeyName);
    QStringList missing;
    if (url.isEmpty())
        missing.append(kUrlName);
    if (key.isEmpty())
        missing.append(kKeyName);
    if (!missing.isEmpty()) {
        report(problem,
               (missing.size() == 1
                    ? QStringLiteral("Falta %1 (o está vacío) en el archivo de configuración %2.")
                    : QStringLiteral("Faltan %1 (o están vacíos) en el archivo de configuración %2."))
                   .arg(missing.join(QStringLiteral(" y ")), path));
        return std::nullopt;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty()) {
        report(problem, QStringLiteral("%1 no es una dirección válida en el archivo de configuración %2: %3.")
                            .arg(kUrlName, path, url));
        return std::nullopt;
    }
    return BackendSettings{parsed, key, values.value(kSupportNumberName)};
}

} // namespace tavoru

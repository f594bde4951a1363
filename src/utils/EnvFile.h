#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tavoru {

// NAME=value lines; blank lines and lines starting with '#' are skipped; an optional "export " prefix is
// allowed; surrounding white space of name and value is trimmed; a value wholly inside '...' or "..." loses
// the quotes. Later lines win.
QHash<QString, QString> parseEnvText(const QByteArray& text);

// Where the cloud settings are looked for after $TAVORU_ENV_FILE: the machine's own file, which the
// school's IT person edits once after installing, then the development copies of a build or portable
// copy (<application dir>/.env, <application dir>/../share/tavoru/.env).
struct EnvFilePlaces {
    QString systemFile;
    QStringList developmentFiles;
};

// The places of this build: the system file is a setting of the build (TAVORU_SYSTEM_ENV_FILE).
EnvFilePlaces defaultEnvFilePlaces();

// $TAVORU_ENV_FILE when set (even if it does not exist), else the first existing of the places, in
// their order. Empty when none exists.
QString locateEnvFile(const EnvFilePlaces& places = defaultEnvFilePlaces());

struct BackendSettings {
    QUrl url;
    QString anonKey;
    // SUPPORT_WHATSAPP_NUMBER, optional: the telephone of the support chat; empty when not given.
    QString supportWhatsAppNumber;
};

// Reads the located file and returns its values, or nullopt with `problem` set to one clear Spanish line
// naming what is missing (no file found: the system file to write, and the other places it looked; an
// empty file; SUPABASE_URL or SUPABASE_ANON_KEY missing or empty), naming the file.
std::optional<BackendSettings> loadBackendSettings(QString* problem,
                                                   const EnvFilePlaces& places = defaultEnvFilePlaces());

} // namespace tavoru

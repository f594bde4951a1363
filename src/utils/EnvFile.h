#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavoru {

// NAME=value lines; blank lines and lines starting with '#' are skipped; an optional "export " prefix is
// allowed; surrounding white space of name and value is trimmed; a value wholly inside '...' or "..." loses
// the quotes. Later lines win.
QHash<QString, QString> parseEnvText(const QByteArray& text);

// Where ".env" is read from: $TAVORU_ENV_FILE when set (even if it does not exist), else the first existing
// of <application dir>/.env and <application dir>/../share/tavoru/.env. Empty when none exists.
QString locateEnvFile();

struct BackendSettings {
    QUrl url;
    QString anonKey;
    // SUPPORT_WHATSAPP_NUMBER, optional: the telephone of the support chat; empty when not given.
    QString supportWhatsAppNumber;
};

// Reads the located .env and returns its values, or nullopt with `problem` set to one clear Spanish line
// naming what is missing (no file found, listing where it looked; an empty file; SUPABASE_URL or
// SUPABASE_ANON_KEY missing or empty), naming the file.
std::optional<BackendSettings> loadBackendSettings(QString* problem);

} // namespace tavoru

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <QCoro/QCoroTask>

#include <optional>

namespace tavoru {

class SupabaseClient;

enum class LogLevel { info, warning, error };

// The dated log file of a run: <data folder>/logs/tavoru_<yyyy-MM-dd>.log, chosen at initialisation and
// kept for the whole run. Every entry is appended and flushed on its own. No operation ever throws or
// reports a failure to its caller; problems go to the console.
class LoggingService {
public:
    // `backend` receives the uploaded log.
    explicit LoggingService(SupabaseClient& backend);
    // Uninstalls the warning sink this log installed.
    ~LoggingService();
    LoggingService(const LoggingService&) = delete;
    LoggingService& operator=(const LoggingService&) = delete;

    // Logs older than this many whole days are removed at initialisation.
    static constexpr int kMaxLogAgeDays = 5;

    // Creates the log folder, chooses today's file, removes old logs and writes the session header.
    // Does nothing when already initialised; on failure the next log() tries again.
    void init(const QDateTime& now = QDateTime::currentDateTime());
    // Appends one entry, initialising first when needed.
    void log(const QString& message, LogLevel level = LogLevel::info, std::optional<QString> error = {},
             std::optional<QString> stackTrace = {});

    // Uploads this run's log to the backend bucket "app_data" under error_reports/<user id>/<file
    // name>, never overwriting an object already there. False when nobody is signed in, there is no
    // log file, or the upload fails (then logged).
    QCoro::Task<bool> uploadLogsToSupabase();

    bool isInitialized() const { return m_initialized; }
    // The file of this run; empty until initialisation succeeds.
    QString currentLogFile() const { return m_file; }
    static QString logDirectory();

    // The text of one entry, ending with a new line.
    static QByteArray formatEntry(QTime time, LogLevel level, const QString& message,
                                  const std::optional<QString>& error = {},
                                  const std::optional<QString>& stackTrace = {});
    static QString levelName(LogLevel level);

private:
    void writeEntry(const QByteArray& entry);

    SupabaseClient& m_backend;
    QString m_file; // empty: none chosen
    bool m_initialized = false;
};

} // namespace tavoru

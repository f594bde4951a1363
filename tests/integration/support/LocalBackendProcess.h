#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tavoru::test {

// A tavoru-local-backend server for one test: started on a free loopback port with a fresh data file,
// killed when the object goes away. The constructor returns once the server accepts connections.
// Every method throws std::runtime_error on failure.
class LocalBackendProcess {
public:
    // extraArguments are passed on, e.g. {"--max-rows", "5"}.
    explicit LocalBackendProcess(const QStringList& extraArguments = {});
    ~LocalBackendProcess();
    LocalBackendProcess(const LocalBackendProcess&) = delete;
    LocalBackendProcess& operator=(const LocalBackendProcess&) = delete;

    QString url() const { return m_url; } // "http://127.0.0.1:<port>"
    quint16 port() const { return m_port; }
    QString anonKey() const { return m_anonKey; } // the project key (SUPABASE_ANON_KEY)
    QString dataFile() const;

    // Operator actions on the same data file, beside the running server.
    // Stores an object, e.g. putObject("videoteca", "videoteca_completa.json", json).
    void putObject(const QString& bucket, const QString& path, const QByteArray& content) const;
    // Stores a row outside row-level security, e.g. one with "user_id": null as an administrator would.
    void putRow(const QString& table, const QByteArray& jsonObject) const;

    // Moves the server's "now" forward, so tokens and links expire without waiting. The server must have been
    // started with --test-clock.
    void advanceClock(qint64 seconds) const;

    // The next printed line containing text (lines already returned are skipped).
    QString waitForOutputLine(const QString& text, int timeoutMs = 5000);
    // The recovery link the server printed for email after POST /auth/v1/recover.
    QString recoveryLink(const QString& email, int timeoutMs = 5000);

private:
    void runOperatorCommand(const QStringList& arguments) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    QStringList m_lines;
    qsizetype m_consumed = 0;
    QString m_url;
    QString m_anonKey;
    quint16 m_port = 0;
};

} // namespace tavoru::test

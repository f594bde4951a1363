/*
 * Runs the backend executable as a child process and learns its address and key by reading what it
 * prints. The constructor starts it and blocks until the listening line arrives; after that, one
 * reader collects output for the constructor and for recoveryLink(). The clock is moved by a
 * hand-written HTTP request to the running server, while objects and rows are stored by running
 * the same executable a second time on the same data file. Failures of these steps go through
 * fail(), which throws with the reason.
 */
#include "LocalBackendProcess.h"

#include <csignal>
#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <stdexcept>

namespace tavoru::test {

namespace {

const QString kExecutable = QStringLiteral(TAVORU_LOCAL_BACKEND_PATH);

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

} // namespace

LocalBackendProcess::LocalBackendProcess(const QStringList& extraArguments) {
    if (!m_dir.isValid())
        fail(QStringLiteral("cannot create a temporary folder"));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server dies with the test: a crashed test must not leave it holding the runner's output.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(kExecutable, QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                             QStringLiteral("--data"), dataFile()} +
                                     extraArguments);
    if (!m_process.waitForStarted(5000))
        fail(QStringLiteral("cannot start ") + kExecutable + QStringLiteral(": ") + m_process.errorString());
    // Waiting for this line also collects the lines printed before it in m_lines, where the key is
    // looked up below.
    const QString listening = waitForOutputLine(QStringLiteral("listening on "), 10000);
    m_url = listening.mid(listening.indexOf(QStringLiteral("http://")));
    m_port = static_cast<quint16>(m_url.section(QLatin1Char(':'), -1).toUInt());
    for (const QString& line : std::as_const(m_lines))
        if (line.startsWith(QStringLiteral("SUPABASE_ANON_KEY=")))
            m_anonKey = line.section(QLatin1Char('='), 1);
    if (m_port == 0 || m_anonKey.isEmpty())
        fail(QStringLiteral("unexpected start-up output: ") + m_lines.join(QLatin1Char('\n')));
}

LocalBackendProcess::~LocalBackendProcess() {
    m_process.kill();
    // Lets the server end before m_dir, which is destroyed after m_process, removes the folder
    // with its data file.
    m_process.waitForFinished(5000);
}

QString LocalBackendProcess::dataFile() const {
    return m_dir.filePath(QStringLiteral("local-backend.sqlite"));
}

QString LocalBackendProcess::waitForOutputLine(const QString& text, int timeoutMs) {
    // One deadline for the whole call: lines that do not match do not extend it.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (m_process.canReadLine())
            m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
        // Lines passed over without a match count as consumed too, so a later call does not find
        // them. Wait for texts in the order in which they are printed.
        for (; m_consumed < m_lines.size(); ++m_consumed) {
            if (m_lines[m_consumed].contains(text))
                return m_lines[m_consumed++];
        }
        // Checked after the buffered lines have been searched, so the last words of a server that
        // has exited can still match.
        if (m_process.state() == QProcess::NotRunning)
            fail(QStringLiteral("tavoru-local-backend exited before printing \"") + text +
                 QStringLiteral("\""));
        if (deadline.hasExpired() || !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            if (!m_process.canReadLine())
                fail(QStringLiteral("timed out waiting for \"") + text + QStringLiteral("\""));
    }
}

QString LocalBackendProcess::recoveryLink(const QString& email, int timeoutMs) {
    // The closing colon keeps an e-mail that is only the beginning of another from matching the
    // other's line.
    const QString prefix = QStringLiteral("recovery link for ") + email + QStringLiteral(": ");
    const QString line = waitForOutputLine(prefix, timeoutMs);
    return line.mid(line.indexOf(prefix) + prefix.size());
}

void LocalBackendProcess::advanceClock(qint64 seconds) const {
    const QByteArray body = "{\"advance_seconds\":" + QByteArray::number(seconds) + "}";
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!socket.waitForConnected(5000))
        fail(QStringLiteral("cannot reach the server to move its clock: ") + socket.errorString());
    // "Connection: close" makes the server end the connection after its reply, which ends the read
    // loop below without waiting out its 5 seconds.
    socket.write("POST /test/v1/clock HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\napikey: " +
                 m_anonKey.toUtf8() + "\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray reply;
    while (socket.waitForReadyRead(5000))
        reply += socket.readAll();
    if (!reply.startsWith("HTTP/1.1 200"))
        fail(QStringLiteral("the server did not move its clock: ") + QString::fromUtf8(reply));
}

void LocalBackendProcess::putObject(const QString& bucket, const QString& path,
                                    const QByteArray& content) const {
    const QString file = m_dir.filePath(QStringLiteral("object-to-put"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size())
        fail(QStringLiteral("cannot write ") + file);
    // Writes out what is still buffered before another process opens the file.
    out.close();
    runOperatorCommand({QStringLiteral("--put-object"), bucket, path, file});
}

void LocalBackendProcess::putRow(const QString& table, const QByteArray& jsonObject) const {
    runOperatorCommand({QStringLiteral("--put-row"), table, QString::fromUtf8(jsonObject)});
}

void LocalBackendProcess::runOperatorCommand(const QStringList& arguments) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(kExecutable, QStringList{QStringLiteral("--data"), dataFile()} + arguments);
    // Failing to start, running past 10 seconds, crashing and a non-zero exit code all count as
    // failure.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        fail(QStringLiteral("tavoru-local-backend ") + arguments.join(QLatin1Char(' ')) +
             QStringLiteral(" failed: ") + QString::fromUtf8(process.readAll()));
}

} // namespace tavoru::test

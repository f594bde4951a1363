#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace tavoru {

namespace {
// Links are sent one per line; the sender closes the connection after the last one.
constexpr qsizetype kMaxMessageBytes = 64 * 1024;
} // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent) {
    const QByteArray digest =
        QCryptographicHash::hash(QDir(dataDir).absolutePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    m_serverName = QStringLiteral("tavoru-%1").arg(QString::fromLatin1(digest));
}

bool SingleInstance::forwardToRunning(const QStringList& links, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write((links.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    // Only this user may hand links to the program.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A socket file left by a program that crashed: nobody answered forwardToRunning, so take it
        // over. (A named pipe goes away with its process; there this finds nothing to remove.)
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            auto* buffer = new QByteArray;
            connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
                buffer->append(socket->readAll());
                if (buffer->size() > kMaxMessageBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                QStringList links;
                if (buffer->size() <= kMaxMessageBytes) {
                    for (const QString& line :
                         QString::fromUtf8(*buffer).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                        links.append(line.trimmed());
                }
                delete buffer;
                socket->deleteLater();
                Q_EMIT activated(returnLinks(links));
            });
        }
    });
    return true;
}

QStringList SingleInstance::returnLinks(const QStringList& arguments) {
    QStringList links;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("tavoruapp:"), Qt::CaseInsensitive))
            links.append(argument);
    }
    return links;
}

} // namespace tavoru

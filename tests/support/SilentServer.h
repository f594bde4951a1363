#pragma once

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace tavoru::test {

// A loopback backend that takes connections and never answers, so a request waits; cut() then drops
// every connection and refuses the next ones, as a backend that went away. Needs Qt6::Network.
class SilentServer {
public:
    SilentServer() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_connections.append(socket);
                if (m_refusing)
                    socket->abort();
            }
        });
    }

    const QTcpServer& server() const { return m_server; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    bool hasConnections() const { return !m_connections.isEmpty(); }
    void cut() {
        m_refusing = true;
        for (QTcpSocket* socket : m_connections)
            socket->abort();
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket*> m_connections;
    bool m_refusing = false;
};

} // namespace tavoru::test

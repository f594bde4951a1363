/*
 * Relays each client connection to the backend over its own upstream socket, adding up the bytes
 * of both directions and the requests. Sockets and their handlers live on one private thread,
 * while the totals and the cut limit are atomics that other threads read and set. Client bytes
 * pass through a per-connection request counter before they are forwarded, so a request over the
 * limit is dropped as soon as its head is complete.
 */
#include "CountingProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace tavoru::test {

namespace {

// Counts the requests in the bytes a client sends: each head up to its blank line, then a body of its
// Content-Length (the client never sends chunked bodies).
class RequestCounter {
public:
    explicit RequestCounter(std::atomic<qint64>& requests)
        : m_requests(requests) {}

    // The number of the request whose head was seen last (0 before any).
    qint64 lastSeen() const { return m_lastSeen; }

    void feed(const QByteArray& bytes) {
        m_pending += bytes;
        for (;;) {
            // A body may span several reads: with 10 bytes declared and 4 arrived, 6 stay owed and
            // the next call skips them before it looks for a head.
            if (m_bodyLeft > 0) {
                const qint64 skipped = qMin<qint64>(m_bodyLeft, m_pending.size());
                m_pending.remove(0, skipped);
                m_bodyLeft -= skipped;
                if (m_bodyLeft > 0)
                    return;
            }
            const qsizetype end = m_pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // The total is shared by all connections, so the number taken here is the request's
            // place across the whole proxy.
            m_lastSeen = ++m_requests;
            m_bodyLeft = contentLength(m_pending.left(end));
            m_pending.remove(0, end + 4);
        }
    }

private:
    static qint64 contentLength(const QByteArray& head) {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                return line.mid(colon + 1).trimmed().toLongLong();
        }
        return 0;
    }

    std::atomic<qint64>& m_requests;
    qint64 m_lastSeen = 0;
    QByteArray m_pending;
    qint64 m_bodyLeft = 0;
};

} // namespace

CountingProxy::CountingProxy(quint16 backendPort) {
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    // Blocks until the server listens, so `m_port` is set before the constructor returns. The
    // server is created inside the call to belong to the proxy's thread.
    QMetaObject::invokeMethod(
        m_context,
        [this, backendPort] {
            auto* server = new QTcpServer(m_context);
            if (!server->listen(QHostAddress::LocalHost))
                qFatal("the proxy cannot listen: %s", qPrintable(server->errorString()));
            m_port = server->serverPort();
            QObject::connect(server, &QTcpServer::newConnection, server, [this, server, backendPort] {
                while (QTcpSocket* client = server->nextPendingConnection())
                    relay(client, backendPort);
            });
        },
        Qt::BlockingQueuedConnection);
}

CountingProxy::~CountingProxy() {
    // Deleting the context on its own thread takes the server and the sockets parented under it
    // along; this needs the event loop, so it comes before `quit()`.
    QMetaObject::invokeMethod(
        m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// On the proxy's thread: the client's connection and the one opened for it to the backend.
void CountingProxy::relay(QTcpSocket* client, quint16 backendPort) {
    auto* upstream = new QTcpSocket(client);
    auto counter = std::make_shared<RequestCounter>(m_requests);
    auto early = std::make_shared<QByteArray>(); // what the client sent before the backend answered
    QObject::connect(client, &QTcpSocket::readyRead, upstream, [=, this] {
        const QByteArray bytes = client->readAll();
        m_sent += bytes.size();
        counter->feed(bytes);
        // With a limit of 2, the connection carrying request 3 is aborted before these bytes are
        // forwarded, while one whose last request was 2 can still finish its body.
        if (counter->lastSeen() > m_cutAt) {
            client->abort();
            return;
        }
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(bytes);
        else
            early->append(bytes);
    });
    QObject::connect(upstream, &QTcpSocket::connected, upstream, [=] {
        upstream->write(*early);
        early->clear();
    });
    QObject::connect(upstream, &QTcpSocket::readyRead, client, [=, this] {
        const QByteArray bytes = upstream->readAll();
        m_received += bytes.size();
        client->write(bytes);
    });
    // `disconnectFromHost()` first writes out what is still buffered, so the end of a response is
    // not lost.
    QObject::connect(upstream, &QTcpSocket::disconnected, client, [=] { client->disconnectFromHost(); });
    QObject::connect(client, &QTcpSocket::disconnected, client, [=] {
        upstream->disconnectFromHost();
        client->deleteLater();
    });
    upstream->connectToHost(QHostAddress::LocalHost, backendPort);
}

} // namespace tavoru::test

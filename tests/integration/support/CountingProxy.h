#pragma once

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <limits>

class QObject;
class QTcpSocket;

namespace tavoru::test {

// A relay between a client and a server on loopback, on a thread of its own, that counts what goes over
// the wire each way (HTTP headers included) and the requests sent; it can also cut the connection, as a
// server or a network that goes away does, once a number of requests went through.
class CountingProxy {
public:
    struct Totals {
        qint64 sent = 0;
        qint64 received = 0;
        qint64 requests = 0;
    };

    explicit CountingProxy(quint16 backendPort);
    ~CountingProxy();
    CountingProxy(const CountingProxy&) = delete;
    CountingProxy& operator=(const CountingProxy&) = delete;

    quint16 port() const { return m_port; }
    Totals totals() const { return {m_sent, m_received, m_requests}; }
    void reset() {
        m_sent = 0;
        m_received = 0;
        m_requests = 0;
    }
    // After `count` more requests, every connection is closed as the next request starts, unanswered.
    void cutAfterRequests(qint64 count) { m_cutAt = m_requests + count; }
    void stopCutting() { m_cutAt = std::numeric_limits<qint64>::max(); }

private:
    void relay(QTcpSocket* client, quint16 backendPort);

    QThread m_thread;
    QObject* m_context = nullptr;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent{0};
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_requests{0};
    std::atomic<qint64> m_cutAt{std::numeric_limits<qint64>::max()};
};

} // namespace tavoru::test

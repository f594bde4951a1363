#pragma once

#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

namespace tavoru {

class KeyValueStore;
class LoggingService;
class SupabaseClient;

// How a push ended.
struct PushOutcome {
    qsizetype sent = 0;   // records the cloud acknowledged
    bool complete = true; // every kind was sent (a kind that failed is tried again next time)
};

// Sends the records waiting to be pushed, smallest kinds first, in requests that each commit on their
// own: what a request carried is acknowledged in the store as soon as it succeeds, so a cut connection
// re-sends only what was not acknowledged. The cloud keeps a row whose edit clock is newer than the
// one sent.
class ChangePush {
public:
    // Records per request: small enough for a slow uplink to finish one in seconds.
    static constexpr qsizetype kRecordsPerRequest = 2000;

    // `generation`: as for ChangePull; acknowledgements that arrive in a later one are dropped.
    ChangePush(KeyValueStore& store, SupabaseClient& backend, LoggingService& logging, qint64 generation);

    QCoro::Task<PushOutcome> run(QString userId);

private:
    // Logs a kind's failure; true when it is the harmless refusal of a school calendar the
    // administrator published without an owner (then counted as sent).
    bool noteFailure(const QString& table, const QString& error, const QString& userId);

    KeyValueStore& m_store;
    SupabaseClient& m_backend;
    LoggingService& m_logging;
    qint64 m_generation;
};

} // namespace tavoru

/*
 * Uploads the record changes waiting in the store's change log, one kind at a time in upload order
 * and one page at a time. For each page, the run builds a request, upserts its rows and then
 * acknowledges its changes, with the page's last change marking where the next page begins.
 * Acknowledging comes after the upload, so a failure that stops a kind leaves that page pending
 * for a later run.
 */
#include "ChangePush.h"

#include "KeyValueStore.h"
#include "LoggingService.h"
#include "SupabaseClient.h"
#include "SyncRows.h"

#include <QDebug>

namespace tavoru {

namespace {

// `rows` can be empty while `acknowledged` is not, when no change in the page has JSON to send.
struct PushRequest {
    QByteArray rows;
    QList<std::pair<QString, qint64>> acknowledged; // id, clock
    std::optional<PendingChange> last;
};

PushRequest nextRequest(const KeyValueStore& store, const RecordKind& kind,
                        const std::optional<PendingChange>& after) {
    PushRequest request;
    QList<syncrows::PushedRecord> records;
    for (const PendingChange& change :
         store.changeLog().pending(kind, after, ChangePush::kRecordsPerRequest)) {
        // Set even for a change that sends nothing, so the next page starts after it too.
        request.last = change;
        request.acknowledged.append({change.id, change.clock});
        // A record gone without a tombstone has nothing to send; it is acknowledged with the others.
        if (!change.json.isEmpty())
            records.append({change.json, change.clock, change.removed});
    }
    if (!records.isEmpty())
        request.rows = syncrows::toPushRows(records);
    return request;
}

void acknowledge(KeyValueStore& store, const RecordKind& kind, const QList<std::pair<QString, qint64>>& sent,
                 qint64 generation) {
    store.writeBuilt([&] {
        // Checked inside the write because the records may have been replaced during the upload;
        // the log is then left alone. The batch is empty either way, as only the change log is
        // touched.
        if (store.changeLog().generation() != generation)
            return WriteBatch();
        for (const auto& [id, clock] : sent)
            store.changeLog().acknowledge(kind, id, clock);
        return WriteBatch();
    });
}

} // namespace

ChangePush::ChangePush(KeyValueStore& store, SupabaseClient& backend, LoggingService& logging,
                       qint64 generation)
    : m_store(store)
    , m_backend(backend)
    , m_logging(logging)
    , m_generation(generation) {}

// Returns true when the run may carry on as though the request had succeeded, false when it must
// stop this kind. The tolerated case needs both the error code and the calendar table; the same
// code on another table returns false.
bool ChangePush::noteFailure(const QString& table, const QString& error, const QString& userId) {
    m_logging.log(QStringLiteral("Error sincronizando tabla ") + table, LogLevel::error, error);
    if (error.contains(QStringLiteral("42501")) && table == QLatin1String(recordkinds::calendarios().table)) {
        qWarning().noquote() << QStringLiteral(
            "⚠️  Sync: RLS en calendarios_escolares — un calendario de "
            "escuela ya existe en Supabase con "
            "user_id=null (insertado por admin). Esto es inofensivo.");
        qWarning().noquote()
            << QStringLiteral("   Si quieres resolverlo: en Supabase SQL Editor ejecuta: UPDATE "
                              "calendarios_escolares SET user_id = '%1' WHERE centro_trabajo_id IS NOT NULL "
                              "AND user_id IS NULL;")
                   .arg(userId);
        return true;
    }
    qWarning().noquote() << QStringLiteral("Error sincronizando tabla %1: %2").arg(table, error);
    return false;
}

// The coroutine only waits and branches: GCC 12 miscompiles some temporaries inside coroutine bodies.
QCoro::Task<PushOutcome> ChangePush::run(QString userId) {
    PushOutcome outcome;
    for (const RecordKind* kind : recordKindsInOrder(&RecordKind::uploadOrder)) {
        const QString table = QString::fromLatin1(kind->table);
        std::optional<PendingChange> after;
        for (;;) {
            const PushRequest request = nextRequest(m_store, *kind, after);
            // Tests the changes, not the rows: a page with nothing to upload must still be
            // acknowledged.
            if (request.acknowledged.isEmpty())
                break;
            std::optional<QString> failure;
            if (!request.rows.isEmpty()) {
                try {
                    co_await m_backend.upsert(table, request.rows);
                } catch (const std::exception& error) {
                    failure = QString::fromUtf8(error.what());
                }
            }
            if (failure && !noteFailure(table, *failure, userId)) {
                outcome.complete = false;
                break; // this kind is tried again next time; the others still go
            }
            acknowledge(m_store, *kind, request.acknowledged, m_generation);
            // Counts changes, not uploaded rows: three changes, one of them without JSON, upload
            // two rows but add three.
            outcome.sent += request.acknowledged.size();
            // Advancing explicitly keeps the loop moving even when a new generation made the
            // acknowledgement do nothing.
            after = request.last;
        }
    }
    co_return outcome;
}

} // namespace tavoru

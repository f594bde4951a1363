#include "SyncService.h"

#include "ChangePull.h"
#include "ChangePush.h"
#include "KeyValueStore.h"
#include "LoggingService.h"
#include "PreferencesService.h"
#include "RecordKinds.h"
#include "ReplacedDocument.h"
#include "RestorePointService.h"
#include "SupabaseClient.h"
#include "SyncRows.h"
#include "SyncTexts.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDebug>

#include <chrono>

namespace tavoru {

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

// Clears the busy flag however the operation ends.
class SyncService::BusyGuard {
public:
    explicit BusyGuard(SyncService& sync)
        : m_sync(sync) {}
    ~BusyGuard() {
        m_sync.setIsSyncing(false);
        m_sync.notePendingChanged();
    }

private:
    SyncService& m_sync;
};

void SyncNotifier::setValue(bool value) {
    m_value = value;
    Q_EMIT changed(value);
}

SyncService::SyncService(KeyValueStore& store, SupabaseClient& backend, PreferencesService& preferences,
                         RestorePointService& restorePoints, LoggingService& logging)
    : m_store(store)
    , m_backend(backend)
    , m_preferences(preferences)
    , m_restorePoints(restorePoints)
    , m_logging(logging) {
    m_pushSoon.setSingleShot(true);
    m_pushSoon.setInterval(kPushDelayMs);
    QObject::connect(&m_pushSoon, &QTimer::timeout, &m_syncing, [this] {
        if (autoSyncEnabled())
            pushAfterEdit();
    });
    m_store.addPendingChangesListener(this, [this] {
        m_pushSoon.start();
        notePendingChanged();
    });
}

SyncService::~SyncService() {
    m_store.removePendingChangesListener(this);
}

bool SyncService::signedIn() const {
    return m_backend.currentSession().has_value();
}

QString SyncService::currentUserId() const {
    return m_backend.currentUser()->id;
}

bool SyncService::autoSyncEnabled() {
    try {
        return m_preferences.isAutoSyncEnabled();
    } catch (const std::exception& error) {
        m_logging.log(QStringLiteral("No se pudo leer la preferencia de sincronización automática"),
                      LogLevel::warning, errorText(error));
        return false;
    }
}

qsizetype SyncService::pendingChangeCount() const {
    qsizetype total = 0;
    for (const qsizetype count : m_store.changeLog().pendingCounts())
        total += count;
    return total;
}

QHash<QString, qsizetype> SyncService::pendingChangesByTable() const {
    return m_store.changeLog().pendingCounts();
}

void SyncService::notePendingChanged() {
    Q_EMIT m_syncing.pendingChanged();
}

// The coroutines below only test, wait and branch: everything else happens in plain functions.
// GCC 12 miscompiles some temporaries (initializer lists, QStringLiteral) inside coroutine bodies.

void SyncService::notePushed(bool complete, qint64 generation) {
    // Only informs the confirmations; the push itself already succeeded. Not for records that left
    // this computer meanwhile (a sign-out).
    if (!complete || m_store.changeLog().generation() != generation)
        return;
    try {
        m_preferences.setLastUpload(QDateTime::currentDateTime());
    } catch (const std::exception& error) {
        m_logging.log(QStringLiteral("No se pudo guardar la hora de la última subida"), LogLevel::warning,
                      errorText(error));
    }
}

void SyncService::notePulled(qint64 generation) {
    if (m_store.changeLog().generation() != generation)
        return;
    try {
        m_preferences.setLastPull(QDateTime::currentDateTime());
    } catch (const std::exception& error) {
        m_logging.log(QStringLiteral("No se pudo guardar la hora de la última descarga de cambios"),
                      LogLevel::warning, errorText(error));
    }
}

void SyncService::noteConflicts(const SyncReport& report) {
    if (report.pulledChanges > 0)
        Q_EMIT m_syncing.recordsArrived();
    if (!report.conflicts)
        return;
    m_logging.log(*report.conflicts, LogLevel::warning);
    Q_EMIT m_syncing.conflictsSettled(*report.conflicts);
}

QCoro::Task<bool> SyncService::uploadLocalData() {
    if (isSyncing() || !signedIn())
        co_return false;
    setIsSyncing(true); // before the first wait: tested and set in one step
    BusyGuard guard(*this);
    const qint64 generation = m_store.changeLog().generation();
    ChangePush push(m_store, m_backend, m_logging, generation);
    const PushOutcome outcome = co_await push.run(currentUserId());
    notePushed(outcome.complete, generation);
    co_return outcome.complete;
}

QCoro::Task<bool> SyncService::uploadWhenFree() {
    while (isSyncing()) {
        co_await qCoro(&m_syncing, &SyncNotifier::changed);
        // Resumed from inside the ending sync's own notification: let it finish first.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return co_await uploadLocalData();
}

void SyncService::markEveryRecordPending() {
    m_store.writeBuilt([this] {
        m_store.changeLog().markEveryRecordPending();
        return WriteBatch();
    });
}

QCoro::Task<bool> SyncService::resendEverything() {
    if (isSyncing() || !signedIn())
        co_return false;
    markEveryRecordPending();
    co_return co_await uploadLocalData();
}

QCoro::Task<SyncReport> SyncService::syncNow() {
    SyncReport report;
    if (isSyncing() || !signedIn())
        co_return report;
    setIsSyncing(true);
    BusyGuard guard(*this);
    const qint64 generation = m_store.changeLog().generation();
    try {
        // One small request tells which tables changed in the cloud since the last pull.
        const QHash<QString, qint64> heads = co_await m_backend.changeHeads();
        ChangePull pull(m_store, m_backend, m_restorePoints, generation);
        const PullOutcome pulled = co_await pull.run(heads);
        report.pulled = pulled.received;
        report.pulledChanges = pulled.changed;
        report.conflicts = conflictSentence(pulled.conflicts);
        notePulled(generation);
    } catch (const std::exception& error) {
        m_logging.log(QStringLiteral("Error trayendo los cambios de la nube"), LogLevel::error,
                      errorText(error));
        qWarning().noquote() << QStringLiteral("Error trayendo los cambios de la nube: ") + errorText(error);
        noteConflicts(report);
        co_return report;
    }
    noteConflicts(report);
    ChangePush push(m_store, m_backend, m_logging, generation);
    const PushOutcome pushed = co_await push.run(currentUserId());
    report.pushed = pushed.sent;
    report.complete = pushed.complete && m_store.changeLog().generation() == generation;
    notePushed(report.complete, generation);
    co_return report;
}

WriteBatch SyncService::downloadBatch(const QList<QByteArray>& answers) const {
    // A local document that cannot be read is set aside in the same transaction, never lost.
    WriteBatch batch;
    batch.track(ChangeTracking::FromCloud);
    const QList<const RecordKind*> kinds = recordKindsInOrder(&RecordKind::downloadOrder);
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const RecordKind& kind = *kinds.at(i);
        const QList<QByteArray> rows = syncrows::toLocalRows(answers.at(i));
        if (kind.perGroup) {
            // The backend's groups replace every local one: a group without rows there has none here.
            const auto groups = syncrows::groupRasgos(rows);
            for (const QString& key : m_store.keys()) {
                if (recordKindOf(key) == &kind) {
                    setAsideIfUnreadable(m_store, batch, key);
                    batch.remove(key);
                }
            }
            for (const auto& [grupoId, array] : groups)
                batch.setDocumentText(kind.documentKey(grupoId), array);
            continue;
        }
        const QString key = kind.documentKey();
        setAsideIfUnreadable(m_store, batch, key);
        if (kind.sync == SyncRule::SchoolCalendars)
            batch.setDocumentText(key, syncrows::mergeCalendarios(rows, m_store.documentText(key)));
        else
            batch.setDocumentText(key, syncrows::arrayOf(rows));
    }
    return batch;
}

std::optional<QString> SyncService::saveDownload(const QList<QByteArray>& answers,
                                                 const QHash<QString, qint64>& heads) {
    // Everything was fetched first and is written in one transaction: a failure on any table leaves
    // every local document as it was, never a mix of old and new records.
    // The download replaces local records that may never have been uploaded: without a restore point
    // of them it must not run, and the caller shows why.
    try {
        m_restorePoints.create(RestorePointReason::CloudDownload);
    } catch (const BackupError& error) {
        noteDownloadFailure(error.message());
        throw;
    }
    try {
        m_store.writeBuilt([&] {
            WriteBatch batch = downloadBatch(answers);
            // The local records are now the cloud's: nothing waits, and later pulls start from here.
            // A school calendar kept from before still waits if it did.
            ChangeLog& changes = m_store.changeLog();
            changes.forgetAll();
            for (const RecordKind& kind : allRecordKinds())
                changes.setPullCursor(kind, heads.value(QString::fromLatin1(kind.table), 0));
            return batch;
        });
    } catch (const std::exception& error) {
        return errorText(error);
    }
    return std::nullopt;
}

void SyncService::noteDownloadFailure(const QString& error) {
    qWarning().noquote() << QStringLiteral("Error descargando árbol de la nube: ") + error;
    m_logging.log(QStringLiteral("Error descargando árbol de la nube"), LogLevel::error, error);
}

QCoro::Task<bool> SyncService::downloadCloudData() {
    if (isSyncing() || !signedIn())
        co_return false;
    setIsSyncing(true);
    BusyGuard guard(*this);
    QList<const RecordKind*> kinds = recordKindsInOrder(&RecordKind::downloadOrder);
    QList<QByteArray> answers;
    QHash<QString, qint64> heads;
    std::optional<QString> failure;
    try {
        // Asked first: a row changed while the tables come down is pulled again later, never missed.
        heads = co_await m_backend.changeHeads();
        for (const RecordKind* kind : kinds)
            answers.append(co_await m_backend.selectAll(QString::fromLatin1(kind->table)));
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!failure)
        failure = saveDownload(answers, heads);
    if (failure) {
        noteDownloadFailure(*failure);
        co_return false;
    }
    notePulled(m_store.changeLog().generation());
    co_return true;
}

void SyncService::noteAutoSync(AutoSyncOutcome outcome) {
    switch (outcome) {
    case AutoSyncOutcome::NothingToDo:
        m_preferences.addSyncLog(QStringLiteral("AutoSync Omitido: No hay cambios locales."));
        return;
    case AutoSyncOutcome::Done:
        m_preferences.addSyncLog(QStringLiteral("AutoSync Exitosa ✅"));
        m_logging.log(QStringLiteral("AutoSync completada con éxito."));
        return;
    case AutoSyncOutcome::Failed:
        m_preferences.addSyncLog(QStringLiteral("AutoSync Fallida ❌ (Sin internet o error BD)"));
        m_logging.log(QStringLiteral("AutoSync falló. Revisar conexión o permisos RLS."), LogLevel::warning);
        return;
    }
}

SyncService::AutoSyncOutcome SyncService::outcomeOf(const SyncReport& report) {
    if (!report.complete)
        return AutoSyncOutcome::Failed;
    return report.pulledChanges == 0 && report.pushed == 0 ? AutoSyncOutcome::NothingToDo
                                                           : AutoSyncOutcome::Done;
}

void SyncService::noteAutoSyncStart() {
    m_logging.log(QStringLiteral("Iniciando sincronización automática: %1 cambio(s) por subir.")
                      .arg(pendingChangeCount()));
}

QCoro::Task<void> SyncService::autoUploadIfNeeded() {
    if (isSyncing())
        co_return;
    m_pushSoon.stop();
    if (!signedIn()) {
        noteAutoSync(AutoSyncOutcome::Failed);
        co_return;
    }
    noteAutoSyncStart();
    const SyncReport report = co_await syncNow();
    noteAutoSync(outcomeOf(report));
}

QCoro::Task<void> SyncService::pushAfterEdit() {
    if (isSyncing())
        co_return;
    m_pushSoon.stop();
    if (pendingChangeCount() == 0)
        co_return;
    noteAutoSyncStart();
    const bool pushed = co_await uploadLocalData();
    noteAutoSync(pushed ? AutoSyncOutcome::Done : AutoSyncOutcome::Failed);
}

void SyncService::runWithSyncBlocked(const std::function<void()>& operation) {
    if (isSyncing()) {
        // The sync that raised the flag lowers it when it ends.
        operation();
        return;
    }
    setIsSyncing(true);
    BusyGuard guard(*this);
    operation();
}

} // namespace tavoru

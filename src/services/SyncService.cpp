#include "SyncService.h"

#include "KeyValueStore.h"
#include "LoggingService.h"
#include "PreferencesService.h"
#include "RecordKinds.h"
#include "ReplacedDocument.h"
#include "RestorePointService.h"
#include "SupabaseClient.h"
#include "SyncRows.h"

#include <QCryptographicHash>
#include <QDebug>

namespace tavoru {

namespace {

// Every kind of record is synced, each with its backend table.
QString tableFor(const QString& key) {
    const RecordKind* kind = recordKindOf(key);
    return kind ? QString::fromLatin1(kind->table) : QString();
}

bool isSchoolCalendarsKey(const QString& key) {
    const RecordKind* kind = recordKindOf(key);
    return kind && kind->sync == SyncRule::SchoolCalendars;
}

QByteArray hashOf(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

// Clears the busy flag however the operation ends.
class SyncService::BusyGuard {
public:
    explicit BusyGuard(SyncService& sync)
        : m_sync(sync) {}
    ~BusyGuard() { m_sync.setIsSyncing(false); }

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
    , m_logging(logging) {}

QByteArray SyncService::storedText(const QString& key) const {
    return m_store.documentText(key).value_or(QByteArray());
}

bool SyncService::signedIn() const {
    return m_backend.currentSession().has_value();
}

QString SyncService::currentUserId() const {
    return m_backend.currentUser()->id;
}

bool SyncService::isSyncedKey(const QString& key) {
    return !tableFor(key).isEmpty();
}

// The coroutines below only test, wait and branch: everything else happens in plain functions.
// GCC 12 miscompiles some temporaries (initializer lists, QStringLiteral) inside coroutine bodies.

QStringList SyncService::uploadKeys() const {
    const QStringList stored = m_store.keys();
    QStringList keys;
    for (const RecordKind* kind : recordKindsInOrder(&RecordKind::uploadOrder)) {
        if (!kind->perGroup) {
            keys.append(kind->documentKey());
            continue;
        }
        // Every group's document, in the store's own key order.
        for (const QString& key : stored) {
            if (recordKindOf(key) == kind)
                keys.append(key);
        }
    }
    return keys;
}

QByteArray SyncService::readNextPart(UploadSteps& steps) const {
    if (!steps.started) {
        steps.started = true;
        if (m_store.content(steps.key) != KeyContent::Records) {
            const QByteArray text = storedText(steps.key);
            steps.hash.addData(text);
            steps.finished = true;
            return text;
        }
        steps.hash.addData(QByteArrayView("["));
    }
    const QList<StoredRecord> slice =
        m_store.records(steps.key, RecordQuery::slice(steps.nextPosition, m_uploadSliceRecords));
    QByteArray text("[");
    for (const StoredRecord& record : slice) {
        if (steps.recordsRead > 0)
            steps.hash.addData(QByteArrayView(","));
        if (text.size() > 1)
            text.append(',');
        steps.hash.addData(record.json);
        text.append(record.json);
        ++steps.recordsRead;
    }
    // The store may change between slices: what was read is what is hashed and sent.
    if (slice.size() < m_uploadSliceRecords) {
        steps.hash.addData(QByteArrayView("]"));
        steps.finished = true;
    } else {
        steps.nextPosition = slice.last().position + 1;
    }
    return text.append(']');
}

SyncService::PreparedUpload SyncService::prepareRows(const QString& key, const QByteArray& text,
                                                     const QString& userId) const {
    PreparedUpload prepared;
    prepared.table = tableFor(key);
    if (text.isEmpty())
        return prepared;
    try {
        const bool calendars = isSchoolCalendarsKey(key);
        const syncrows::UploadRows rows = syncrows::toBackendRows(text, userId, calendars);
        if (calendars && rows.count > 0) {
            qInfo().noquote() << QStringLiteral("📤 Subiendo %1 calendario(s) de escuela: %2")
                                     .arg(rows.count)
                                     .arg(rows.ids.join(QStringLiteral(", ")));
        }
        if (rows.count > 0)
            prepared.rows = rows.json;
    } catch (const std::exception& error) {
        prepared.error = errorText(error);
    }
    return prepared;
}

SyncService::PreparedUpload SyncService::prepareUpload(UploadSteps& steps, const QString& userId) const {
    // The hash of the text as read and sent: an edit made while a request waits counts as a change.
    return prepareRows(steps.key, readNextPart(steps), userId);
}

bool SyncService::noteUploadFailure(UploadSteps& steps, const QString& error, const QString& userId) {
    const QString& key = steps.key;
    m_logging.log(QStringLiteral("Error sincronizando tabla ") + key, LogLevel::error, error);
    if (error.contains(QStringLiteral("42501")) && isSchoolCalendarsKey(key)) {
        qWarning().noquote() << QStringLiteral(
            "⚠️  Sync: RLS en calendarios_escolares — un calendario de "
            "escuela ya existe en Supabase con "
            "user_id=null (insertado por admin). Esto es inofensivo.");
        qWarning().noquote()
            << QStringLiteral("   Si quieres resolverlo: en Supabase SQL Editor ejecuta: UPDATE "
                              "calendarios_escolares SET user_id = '%1' WHERE centro_trabajo_id IS NOT NULL "
                              "AND user_id IS NULL;")
                   .arg(userId);
        // Counts as sent: the hash must cover the whole document, not the part read so far.
        while (!steps.finished)
            readNextPart(steps);
        return true;
    }
    qWarning().noquote() << QStringLiteral("Error sincronizando tabla %1: %2").arg(key, error);
    return false;
}

void SyncService::recordHashes(const QHash<QString, QByteArray>& sent) {
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        lastPushedJsonHashes().insert(it.key(), it.value());
}

void SyncService::noteUploadSuccess() {
    // Only informs the confirmations; the upload itself already succeeded.
    try {
        m_preferences.setLastUpload(QDateTime::currentDateTime());
    } catch (const std::exception& error) {
        m_logging.log(QStringLiteral("No se pudo guardar la hora de la última subida"), LogLevel::warning,
                      errorText(error));
    }
}

QCoro::Task<bool> SyncService::uploadLocalData() {
    if (isSyncing() || !signedIn())
        co_return false;
    setIsSyncing(true); // before the first wait: tested and set in one step
    BusyGuard guard(*this);
    const QString userId = currentUserId();
    const QStringList keys = uploadKeys();
    bool result = true;
    QHash<QString, QByteArray> sentHashes;
    for (const QString& key : keys) {
        UploadSteps steps(key);
        bool failed = false;
        while (!steps.finished && !failed) {
            const PreparedUpload prepared = prepareUpload(steps, userId);
            std::optional<QString> failure = prepared.error;
            if (!failure && !prepared.rows.isEmpty()) {
                try {
                    co_await m_backend.upsert(prepared.table, prepared.rows);
                } catch (const std::exception& error) {
                    failure = errorText(error);
                }
            }
            if (failure) {
                failed = true;
                result = noteUploadFailure(steps, *failure, userId) && result;
            }
        }
        sentHashes.insert(key, steps.hash.result());
    }
    if (result) {
        recordHashes(sentHashes);
        noteUploadSuccess();
    }
    co_return result;
}

QStringList SyncService::downloadTables() {
    QStringList tables;
    for (const RecordKind* kind : recordKindsInOrder(&RecordKind::downloadOrder))
        tables.append(QString::fromLatin1(kind->table));
    return tables;
}

WriteBatch SyncService::downloadBatch(const QList<QByteArray>& answers) const {
    // A local document that cannot be read is set aside in the same transaction, never lost.
    WriteBatch batch;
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

std::optional<QString> SyncService::saveDownload(const QList<QByteArray>& answers) {
    // Everything was fetched first and is written in one transaction: a failure on any table leaves
    // every local document as it was, never a mix of old and new records.
    WriteBatch batch;
    try {
        batch = downloadBatch(answers);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    // The download replaces local records that may never have been uploaded: without a restore point
    // of them it must not run, and the caller shows why.
    try {
        m_restorePoints.create(RestorePointReason::CloudDownload);
    } catch (const BackupError& error) {
        noteDownloadFailure(error.message());
        throw;
    }
    try {
        m_store.write(batch);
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
    const QStringList tables = downloadTables();
    QList<QByteArray> answers;
    std::optional<QString> failure;
    try {
        for (const QString& table : tables)
            answers.append(co_await m_backend.selectAll(table));
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!failure)
        failure = saveDownload(answers);
    if (failure) {
        noteDownloadFailure(*failure);
        co_return false;
    }
    co_return true;
}

bool SyncService::hasLocalChanges() {
    for (const QString& key : m_store.keys()) {
        if (!isSyncedKey(key))
            continue;
        const auto recorded = lastPushedJsonHashes().constFind(key);
        if (recorded == lastPushedJsonHashes().cend() || *recorded != hashOf(storedText(key)))
            return true;
    }
    return false;
}

void SyncService::noteAutoUpload(std::optional<bool> uploaded) {
    if (!uploaded) {
        m_preferences.addSyncLog(QStringLiteral("AutoSync Omitido: No hay cambios locales."));
    } else if (*uploaded) {
        m_preferences.addSyncLog(QStringLiteral("AutoSync Exitosa ✅"));
        m_logging.log(QStringLiteral("AutoSync completada con éxito."));
    } else {
        m_preferences.addSyncLog(QStringLiteral("AutoSync Fallida ❌ (Sin internet o error BD)"));
        m_logging.log(QStringLiteral("AutoSync falló. Revisar conexión o permisos RLS."), LogLevel::warning);
    }
}

void SyncService::noteAutoUploadStart() {
    m_logging.log(QStringLiteral("Iniciando Auto-Upload detectado por cambios en hashes."));
}

QCoro::Task<void> SyncService::autoUploadIfNeeded() {
    if (isSyncing())
        co_return;
    if (!hasLocalChanges()) {
        noteAutoUpload(std::nullopt);
        co_return;
    }
    noteAutoUploadStart();
    const bool uploaded = co_await uploadLocalData();
    noteAutoUpload(uploaded);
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

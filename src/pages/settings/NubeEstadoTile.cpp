/*
 * Shows the state of the cloud copy as a settings row that cannot be clicked. The base tile is
 * built with empty texts, and refresh() fills them in, once at construction and again whenever the
 * sync notifier reports a change. Nothing is cached between calls, so both services must outlive
 * the tile.
 */
#include "NubeEstadoTile.h"

#include "PreferencesService.h"
#include "SettingsTexts.h"
#include "SyncService.h"
#include "SyncTexts.h"

#include <QDebug>

namespace tavoru {

NubeEstadoTile::NubeEstadoTile(SyncService& sync, PreferencesService& preferences, QWidget* parent)
    : SettingsTile(QStringLiteral("cloud_queue"), QColor(0x546E7A), QString(), QString(), nullptr, false,
                   parent)
    , m_sync(sync)
    , m_preferences(preferences) {
    setObjectName(QStringLiteral("estadoNube"));
    SyncNotifier& notifier = sync.syncingNotifier();
    connect(&notifier, &SyncNotifier::changed, this, &NubeEstadoTile::refresh);
    connect(&notifier, &SyncNotifier::pendingChanged, this, &NubeEstadoTile::refresh);
    refresh();
}

void NubeEstadoTile::refresh() {
    std::optional<QString> pending;
    std::optional<QDateTime> pushed;
    std::optional<QDateTime> pulled;
    try {
        pending = pendingChangesText(m_sync.pendingChangeCount());
        pushed = m_preferences.getLastUpload();
        pulled = m_preferences.getLastPull();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Settings could not read the state of the cloud copy: ") +
                                    QString::fromUtf8(error.what());
    }
    // A running sync takes precedence over the pending count, which may change while it runs.
    if (m_sync.isSyncing())
        setTitle(QStringLiteral("Sincronizando con la nube..."));
    else
        setTitle(pending.value_or(QStringLiteral("Todo lo de esta computadora está en la nube")));
    // Taken once, so that both sentences measure their age from the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    setSubtitle(lastUploadSentence(pushed, now) + QLatin1Char(' ') + lastPullSentence(pulled, now));
}

} // namespace tavoru

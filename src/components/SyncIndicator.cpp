/*
 * Keeps the ring and the pending text in step with the sync service. The notifier's two signals
 * and the constructor lead to refresh(), which reads the current state anew each time instead of
 * tracking what changed.
 */
#include "SyncIndicator.h"

#include "BusyIndicator.h"
#include "PreferencesService.h"
#include "SettingsTexts.h"
#include "SyncService.h"
#include "SyncTexts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>

namespace tavoru {

SyncIndicator::SyncIndicator(SyncService& sync, PreferencesService& preferences, QWidget* parent)
    : QWidget(parent)
    , m_sync(sync)
    , m_preferences(preferences) {
    setObjectName(QStringLiteral("syncIndicator"));
    auto* layout = new QHBoxLayout(this);
    // The trailing space is the layout's own margin, so it goes away when the whole widget is
    // hidden.
    layout->setContentsMargins(0, 0, kTrailingSpace, 0);
    layout->setSpacing(0);
    m_ring = new BusyIndicator(kRingSize, QColor(255, 255, 255, 204), this);
    m_ring->setObjectName(QStringLiteral("syncIndicatorRing"));
    m_ring->setToolTip(QStringLiteral("Sincronizando con la nube..."));
    layout->addWidget(m_ring, 0, Qt::AlignVCenter);
    m_pending = new QLabel(this);
    m_pending->setObjectName(QStringLiteral("syncIndicatorPending"));
    m_pending->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, 230); font-size: 12px; font-weight: 500;"));
    layout->addWidget(m_pending, 0, Qt::AlignVCenter);
    SyncNotifier& notifier = sync.syncingNotifier();
    connect(&notifier, &SyncNotifier::changed, this, &SyncIndicator::refresh);
    connect(&notifier, &SyncNotifier::pendingChanged, this, &SyncIndicator::refresh);
    // A hidden widget takes no room in the bar; shown with its parent when there is something to show.
    refresh();
}

void SyncIndicator::refresh() {
    const bool syncing = m_sync.syncingNotifier().value();
    // Changes are counted only when idle; during a sync this stays empty, so the ring and the text
    // are not shown together.
    std::optional<QString> pending;
    if (!syncing) {
        try {
            pending = pendingChangesText(m_sync.pendingChangeCount());
        } catch (const std::exception& error) {
            // A failed count leaves `pending` empty, so the text is hidden instead of keeping an
            // old number.
            qWarning().noquote() << QStringLiteral("Sync indicator could not count the pending changes: ") +
                                        QString::fromUtf8(error.what());
        }
    }
    m_ring->setVisible(syncing);
    m_pending->setVisible(pending.has_value());
    if (pending) {
        m_pending->setText(*pending);
        // Read in this order: if the second read throws, `pushed` keeps its value and only
        // `pulled` stays empty. The tooltip is still built from what was read.
        std::optional<QDateTime> pushed;
        std::optional<QDateTime> pulled;
        try {
            pushed = m_preferences.getLastUpload();
            pulled = m_preferences.getLastPull();
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("Sync indicator could not read the last sync times: ") +
                                        QString::fromUtf8(error.what());
        }
        const QDateTime now = QDateTime::currentDateTime();
        m_pending->setToolTip(lastUploadSentence(pushed, now) + QLatin1Char('\n') +
                              lastPullSentence(pulled, now));
    }
    // Without a parent only hiding is applied. A new widget with something to show is left alone,
    // and appears with the bar that takes it in.
    const bool shown = syncing || pending.has_value();
    // Not yet in the bar, a widget told to show would open as a window of its own.
    if (!shown || parentWidget())
        setVisible(shown);
}

} // namespace tavoru

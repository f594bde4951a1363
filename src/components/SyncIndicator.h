#pragma once

#include <QWidget>

class QLabel;

namespace tavoru {

class BusyIndicator;
class PreferencesService;
class SyncService;

// The top bar's sign of the cloud copy: while a sync runs, a small white ring; when idle with changes
// waiting to be pushed, a small white text ("3 cambios por subir") whose tooltip says when the last
// push and pull happened; nothing (no width) when everything is in the cloud. Followed by 16 px
// whenever it shows something.
class SyncIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRingSize = 16;
    static constexpr int kTrailingSpace = 16;

    SyncIndicator(SyncService& sync, PreferencesService& preferences, QWidget* parent = nullptr);

private:
    void refresh();

    SyncService& m_sync;
    PreferencesService& m_preferences;
    BusyIndicator* m_ring;
    QLabel* m_pending;
};

} // namespace tavoru

#pragma once

#include <QWidget>

namespace tavoru {

class SyncNotifier;

// The top bar's sign that the cloud copy is running: a small white ring followed by 16 px while the
// sync flag is set, nothing (no width) otherwise.
class SyncIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRingSize = 16;
    static constexpr int kTrailingSpace = 16;

    explicit SyncIndicator(SyncNotifier& syncing, QWidget* parent = nullptr);
};

} // namespace tavoru

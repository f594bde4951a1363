#include "SyncIndicator.h"

#include "BusyIndicator.h"
#include "SyncService.h"

#include <QHBoxLayout>

namespace tavoru {

SyncIndicator::SyncIndicator(SyncNotifier& syncing, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("syncIndicator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, kTrailingSpace, 0);
    layout->setSpacing(0);
    auto* ring = new BusyIndicator(kRingSize, QColor(255, 255, 255, 204), this);
    ring->setObjectName(QStringLiteral("syncIndicatorRing"));
    ring->setToolTip(QStringLiteral("Sincronizando con la nube..."));
    layout->addWidget(ring, 0, Qt::AlignVCenter);
    // A hidden widget takes no room in the bar. Shown with its parent when the flag is already set.
    if (!syncing.value())
        hide();
    connect(&syncing, &SyncNotifier::changed, this, &SyncIndicator::setVisible);
}

} // namespace tavoru

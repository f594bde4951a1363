/*
 * Covers its parent with a translucent layer and a centred spinner card while work runs. An event
 * filter on the parent keeps the sizes equal, and the mouse handlers stop presses, releases and
 * wheel turns from going further. The widget's visibility doubles as the busy flag, so there is no
 * separate state to keep in step.
 */
#include "BusyOverlay.h"

#include "BusyIndicator.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tavoru {

// The parent must not be null: the filter is installed on it and the geometry is read from it.
BusyOverlay::BusyOverlay(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("busyOverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Keyboard focus moves here while busy, so no key reaches a control underneath.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("busyOverlayCard"));
    card->setStyleSheet(
        QStringLiteral("QFrame#busyOverlayCard { background: #FFFFFF; border-radius: 16px; }"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(28, 28, 28, 28);
    cardLayout->addWidget(new BusyIndicator(40, QColor(), card), 0, Qt::AlignCenter);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 60));
    card->setGraphicsEffect(shadow);
    layout->addWidget(card, 0, Qt::AlignCenter);
    parent->installEventFilter(this);
    hide();
}

void BusyOverlay::setBusy(bool busy) {
    if (busy == isVisible())
        return;
    if (busy) {
        setGeometry(parentWidget()->rect());
        show();
        // Siblings created after the overlay would otherwise be stacked above it.
        raise();
        setFocus();
    } else {
        hide();
    }
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is only observed, and the parent still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 77));
}

void BusyOverlay::mousePressEvent(QMouseEvent* event) {
    // A mouse event that is not accepted travels on to the parent widget.
    event->accept();
}

void BusyOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void BusyOverlay::wheelEvent(QWheelEvent* event) {
    event->accept();
}

} // namespace tavoru

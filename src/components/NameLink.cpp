#include "NameLink.h"

#include <QMouseEvent>

namespace tavoru {

NameLink::NameLink(const QString& text, QWidget* parent)
    : ElidedLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setProperty("opensRecord", true);
}

void NameLink::enterEvent(QEnterEvent* event) {
    ElidedLabel::enterEvent(event);
    setUnderline(true);
}

void NameLink::leaveEvent(QEvent* event) {
    ElidedLabel::leaveEvent(event);
    setUnderline(false);
}

void NameLink::mousePressEvent(QMouseEvent* event) {
    // Taken here, so the release comes back here too and not to a clickable row around the name.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        ElidedLabel::mousePressEvent(event);
}

void NameLink::mouseReleaseEvent(QMouseEvent* event) {
    ElidedLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void NameLink::setUnderline(bool underline) {
    QFont shown = font();
    shown.setUnderline(underline);
    setFont(shown);
}

} // namespace tavoru

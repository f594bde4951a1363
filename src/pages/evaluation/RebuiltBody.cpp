#include "RebuiltBody.h"

#include <QTimer>
#include <QVBoxLayout>

namespace tavoru {

RebuiltBody::RebuiltBody(std::function<QWidget*()> build, QWidget* parent)
    : QWidget(parent)
    , m_build(std::move(build))
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void RebuiltBody::rebuildNow() {
    m_pending = false;
    QWidget* body = m_build();
    // Swapped within one event-loop turn, before any layout pass, so the scroll area around the tab
    // never sees the tab shrink and keeps its position.
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body);
    // A layout shows a new child only on a queued call; a layout pass before it would size the tab
    // without its body and pull the scroll position up.
    body->show();
}

void RebuiltBody::scheduleRebuild() {
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_pending)
            rebuildNow();
    });
}

} // namespace tavoru

#include "RebuiltBody.h"

#include <QVBoxLayout>

namespace tavoru {

RebuiltBody::RebuiltBody(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void RebuiltBody::replace(QWidget* body) {
    // Swapped within one event-loop turn, before any layout pass, so the scroll area around the tab
    // never sees the tab shrink and keeps its position.
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body);
}

} // namespace tavoru

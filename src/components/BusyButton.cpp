/*
 * Switches a push button between its idle look and a disabled one with a spinner. The idle text
 * and icon are kept aside meanwhile, so each busy spell has to end with setBusy(false) to bring
 * them back.
 */
#include "BusyButton.h"

#include <QHBoxLayout>

namespace tavoru {

namespace {
// Where the ring sits when it stands for the icon beside a busy text.
constexpr int kLeadingInset = 16;
} // namespace

BusyButton::BusyButton(const QString& text, int spinnerDiameter, QWidget* parent)
    : QPushButton(text, parent)
    , m_layout(new QHBoxLayout(this))
    , m_spinner(new BusyIndicator(spinnerDiameter, Qt::white, this))
    , m_idleText(text) {
    setCursor(Qt::PointingHandCursor);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_spinner->hide();
    m_layout->addWidget(m_spinner, 0, Qt::AlignCenter);
}

void BusyButton::setIdleText(const QString& text) {
    m_idleText = text;
    if (!m_busy)
        setText(text);
}

void BusyButton::setBusy(bool busy, const QString& busyText) {
    setEnabled(!busy);
    if (busy) {
        // Only the first busy call saves the icon. A second one, say to change the busy text,
        // would save the empty icon set below and lose the real one.
        if (!m_busy)
            m_idleIcon = icon();
        const bool withText = !busyText.isEmpty();
        setText(busyText);
        setIcon(QIcon());
        m_layout->setContentsMargins(withText ? kLeadingInset : 0, 0, 0, 0);
        m_layout->setAlignment(m_spinner, withText ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    } else if (m_busy) {
        setText(m_idleText);
        setIcon(m_idleIcon);
    }
    m_busy = busy;
    m_spinner->setVisible(busy);
}

} // namespace tavoru

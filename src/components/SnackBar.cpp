/*
 * Shows one message at a time over its host and hides it when a single timer runs out or its
 * action is clicked. The short showMessage calls the longer one, which sets text, action and
 * colour, places the frame and restarts the timer. An event filter on the host keeps a visible
 * message in position when the host is resized.
 */
#include "SnackBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace tavoru {

namespace {

// Neutral takes the dark grey at the end. `primary` is read when a message is shown, so
// setPrimaryColor() affects the next message, not the visible one.
QColor colorFor(SnackKind kind, const QColor& primary) {
    switch (kind) {
    case SnackKind::Success:
        return QColor(0x2E7D32);
    case SnackKind::Error:
        return QColor(0xD32F2F);
    case SnackKind::Primary:
        return primary;
    case SnackKind::Warning:
        return QColor(0xF57C00);
    case SnackKind::Info:
        return QColor(0x00897B);
    case SnackKind::Neutral:
        break;
    }
    return QColor(0x323232);
}

constexpr int kMaxWidth = 560;
constexpr int kBottomMargin = 24;

} // namespace

SnackBar::SnackBar(QWidget* host)
    : QFrame(host)
    , m_host(host)
    , m_label(new QLabel(this))
    , m_actionButton(new QPushButton(this))
    , m_timer(new QTimer(this))
    , m_primary(0x6E182A) {
    setObjectName(QStringLiteral("snackBar"));
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->addWidget(m_label, 1);
    m_actionButton->setObjectName(QStringLiteral("snackBarAction"));
    m_actionButton->setFlat(true);
    m_actionButton->setCursor(Qt::PointingHandCursor);
    m_actionButton->hide();
    layout->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    connect(m_actionButton, &QPushButton::clicked, this, [this] {
        // Moved out first: the action may show a new message, which replaces this one's action.
        const std::function<void()> action = std::move(m_action);
        m_action = nullptr;
        // Hidden before the action runs, or a message shown by the action would be hidden at once.
        hide();
        if (action)
            action();
    });
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    host->installEventFilter(this);
    hide();
}

void SnackBar::showMessage(const QString& text, SnackKind kind, int durationMs) {
    showMessage(text, kind, QString(), nullptr, durationMs);
}

void SnackBar::showMessage(const QString& text, SnackKind kind, const QString& actionText,
                           std::function<void()> action, int durationMs) {
    m_kind = kind;
    m_label->setText(text);
    m_action = std::move(action);
    m_actionButton->setText(actionText);
    // The short form passes a null action, which hides a button left by an earlier message.
    m_actionButton->setVisible(m_action != nullptr);
    // The action is a bold white text button on the message's own colour.
    setStyleSheet(
        QStringLiteral("QFrame#snackBar { background: %1; border-radius: 6px; }"
                       "QLabel#snackBarText { color: #FFFFFF; font-size: 14px; background: transparent; }"
                       "QPushButton#snackBarAction { color: #FFFFFF; font-size: 14px; font-weight: bold;"
                       " background: transparent; border: none; padding: 4px 8px; }"
                       "QPushButton#snackBarAction:hover { background: rgba(255, 255, 255, 40);"
                       " border-radius: 4px; }")
            .arg(colorFor(kind, m_primary).name()));
    place();
    show();
    raise();
    // Starting a running timer restarts it, so a replacing message gets its full time.
    m_timer->start(durationMs);
}

QString SnackBar::currentText() const {
    return isVisible() ? m_label->text() : QString();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

// The width is fixed first, because the wrapped text's height depends on it, and the move comes
// last because it needs that height. A host 1000 wide gives min(560, 952) = 560 and x = 220; one
// 500 wide gives 452 and x = 24.
void SnackBar::place() {
    const int width = qMin(kMaxWidth, m_host->width() - 48);
    setFixedWidth(width);
    adjustSize();
    move((m_host->width() - width) / 2, m_host->height() - height() - kBottomMargin);
}

} // namespace tavoru

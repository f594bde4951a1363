#include "SnackBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace tavoru {

namespace {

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
    , m_timer(new QTimer(this))
    , m_primary(0x6E182A) {
    setObjectName(QStringLiteral("snackBar"));
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->addWidget(m_label);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    host->installEventFilter(this);
    hide();
}

void SnackBar::showMessage(const QString& text, SnackKind kind, int durationMs) {
    m_kind = kind;
    m_label->setText(text);
    setStyleSheet(
        QStringLiteral("QFrame#snackBar { background: %1; border-radius: 6px; }"
                       "QLabel#snackBarText { color: #FFFFFF; font-size: 14px; background: transparent; }")
            .arg(colorFor(kind, m_primary).name()));
    place();
    show();
    raise();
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

void SnackBar::place() {
    const int width = qMin(kMaxWidth, m_host->width() - 48);
    setFixedWidth(width);
    adjustSize();
    move((m_host->width() - width) / 2, m_host->height() - height() - kBottomMargin);
}

} // namespace tavoru

#include "AppShell.h"

#include "AppScope.h"
#include "DialogService.h"
#include "Navigator.h"
#include "Services.h"
#include "SnackBar.h"
#include "SyncService.h"
#include "ThemeProvider.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace tavoru {

namespace {
constexpr int kThemeFadeMs = 200;
// The sentence about settled conflicts is long; it stays long enough to be read.
constexpr int kConflictMessageMs = 8000;
} // namespace

AppShell::AppShell(Services& services, std::shared_ptr<DialogService> dialogs, QWidget* parent)
    : QWidget(parent)
    , m_navigator(new Navigator(this))
    , m_snackBar(nullptr)
    , m_scope(nullptr) {
    setObjectName(QStringLiteral("appShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    m_snackBar = new SnackBar(this);
    m_scope = new AppScope(*m_navigator, *m_snackBar, services, std::move(dialogs), this);
    applyTheme(false);
    connect(&m_scope->get<ThemeProvider>(), &ThemeProvider::changed, this, [this] { applyTheme(true); });
    // A sync may settle conflicts while any screen is shown; the shell is there the whole session.
    connect(&services.sync.syncingNotifier(), &SyncNotifier::conflictsSettled, this,
            [this](const QString& sentence) {
                m_snackBar->showMessage(sentence, SnackKind::Warning, kConflictMessageMs);
            });
}

AppShell::~AppShell() {
    // Screens go before the holders they observe.
    delete m_navigator;
    m_navigator = nullptr;
}

void AppShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Closing the window must not drop work a screen holds unsaved; installing twice is harmless.
    window()->installEventFilter(this);
}

bool AppShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Close && !m_navigator->mayCloseAll()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AppShell::applyApplicationFont() {
    QFont font(QStringList{QStringLiteral("Roboto"), QStringLiteral("Noto Color Emoji")});
    font.setPixelSize(14);
    QApplication::setFont(font);
}

void AppShell::applyTheme(bool animated) {
    QLabel* snapshot = nullptr;
    if (animated && isVisible()) {
        // The old look fades out over the new one.
        snapshot = new QLabel(this);
        snapshot->setPixmap(grab());
        snapshot->setGeometry(rect());
        snapshot->show();
        snapshot->raise();
    }
    const ThemeData theme = m_scope->theme();
    qApp->setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
    m_snackBar->setPrimaryColor(theme.primary);
    if (!snapshot)
        return;
    auto* effect = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", snapshot);
    fade->setDuration(kThemeFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}

} // namespace tavoru

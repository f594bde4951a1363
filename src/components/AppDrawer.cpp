#include "AppDrawer.h"

#include "AppScope.h"
#include "Icons.h"
#include "Navigator.h"
#include "Services.h"
#include "SignOut.h"
#include "Version.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavoru {

namespace {

// A whole-width clickable row of the drawer.
class DrawerEntry : public QFrame {
public:
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

} // namespace

AppDrawer* AppDrawer::open(AppScope& scope, QWidget* screen) {
    QWidget* window = scope.navigator().parentWidget() ? scope.navigator().parentWidget() : screen->window();
    auto* drawer = new AppDrawer(scope, screen, window);
    drawer->show();
    drawer->raise();
    return drawer;
}

AppDrawer::AppDrawer(AppScope& scope, QWidget* screen, QWidget* window)
    : QWidget(window)
    , m_scope(scope)
    , m_screen(screen) {
    setObjectName(QStringLiteral("appDrawer"));
    setGeometry(window->rect());
    buildPanel();

    m_slide = new QPropertyAnimation(m_panel, "pos", this);
    m_slide->setDuration(kWaitMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(QPoint(-kWidth, 0));
    m_slide->setEndValue(QPoint(0, 0));
    m_panel->move(-kWidth, 0);
    connect(m_slide, &QPropertyAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_slide->start();
    window->installEventFilter(this);

    // The greeting name and the version are read when the drawer opens.
    try {
        m_greeting->setText(
            QStringLiteral("¡Hola, %1!").arg(m_scope.services().preferences.getMaestroShortName()));
    } catch (const std::exception&) {
        // The fallback greeting stays.
    }
    m_version->setText(QStringLiteral("Versión %1 (%2)")
                           .arg(QString::fromLatin1(kAppVersion), QString::fromLatin1(kBuildNumber)));
    m_version->show();
}

void AppDrawer::buildPanel() {
    const ThemeData theme = m_scope.theme();
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setStyleSheet(QStringLiteral("QFrame#drawerPanel { background: #FFFFFF; }"));
    m_panel->setFixedWidth(kWidth);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 12);
    panelLayout->setSpacing(0);

    auto* header = new QFrame(m_panel);
    header->setObjectName(QStringLiteral("drawerHeader"));
    header->setStyleSheet(
        QStringLiteral("QFrame#drawerHeader { background: %1; }").arg(theme.primary.name()));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 36, 20, 20);
    headerLayout->setSpacing(6);
    headerLayout->addWidget(
        makeCircleBadge(QStringLiteral("person"), theme.primary, Qt::white, 64, 38, header));
    headerLayout->addSpacing(6);
    m_greeting = makeStyledLabel(QStringLiteral("¡Hola, %1!").arg(PreferencesService::kFallbackName), 18,
                                 true, Qt::white, header);
    m_greeting->setObjectName(QStringLiteral("drawerGreeting"));
    headerLayout->addWidget(m_greeting);
    auto* appName = new QLabel(QStringLiteral("Tavoru"), header);
    appName->setStyleSheet(
        QStringLiteral("font-size: 14px; color: rgba(255, 255, 255, 0.75); background: transparent;"));
    headerLayout->addWidget(appName);
    panelLayout->addWidget(header);

    auto* list = new QWidget(m_panel);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 8, 0, 8);
    listLayout->setSpacing(0);
    const QColor iconGrey(0x616161);
    const QColor text(0x212121);

    QWidget* inicio = makeEntry(QStringLiteral("drawerInicio"), QStringLiteral("home"), iconGrey,
                                QStringLiteral("Inicio"), text);
    static_cast<DrawerEntry*>(inicio)->onClick = [this] {
        closeThen([this] { m_scope.navigator().popToFirst(); });
    };
    listLayout->addWidget(inicio);

    // Entries whose screens this build does not have are left out rather than shown dead.
    const auto addRoute = [&](Route route, const QString& name, const QString& icon, const QColor& color,
                              const QString& label) {
        if (!m_scope.hasRoute(route))
            return;
        QWidget* entry = makeEntry(name, icon, color, label, text);
        static_cast<DrawerEntry*>(entry)->onClick = [this, route] {
            closeThen([this, route] {
                if (QWidget* screen = m_scope.makeScreen(route))
                    m_scope.navigator().push(screen);
            });
        };
        listLayout->addWidget(entry);
    };
    addRoute(Route::VideoLibrary, QStringLiteral("drawerVideoteca"), QStringLiteral("video_library"),
             iconGrey, QStringLiteral("Dudivuvuz UVO"));
    addRoute(Route::Schools, QStringLiteral("drawerEscuelas"), QStringLiteral("school"), iconGrey,
             QStringLiteral("Mis Escuelas"));
    listLayout->addSpacing(4);
    listLayout->addWidget(makeDivider(list));
    listLayout->addSpacing(4);
    addRoute(Route::Settings, QStringLiteral("drawerAjustes"), QStringLiteral("settings"), QColor(0x607D8B),
             QStringLiteral("Ajustes y Sincronización"));
    if (m_scope.hasRoute(Route::Settings)) {
        listLayout->addSpacing(4);
        listLayout->addWidget(makeDivider(list));
        listLayout->addSpacing(4);
    }
    QWidget* salir = makeEntry(QStringLiteral("drawerCerrarSesion"), QStringLiteral("logout"),
                               QColor(0xD32F2F), QStringLiteral("Cerrar Sesión"), QColor(0xD32F2F));
    static_cast<DrawerEntry*>(salir)->onClick = [this] { signOut(); };
    listLayout->addWidget(salir);
    listLayout->addStretch();

    auto* scroll = new QScrollArea(m_panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    panelLayout->addWidget(scroll, 1);

    m_version = makeStyledLabel(QString(), 12, false, QColor(0x9E9E9E), m_panel);
    m_version->setObjectName(QStringLiteral("drawerVersion"));
    m_version->setAlignment(Qt::AlignCenter);
    m_version->hide();
    panelLayout->addWidget(m_version);
}

QWidget* AppDrawer::makeEntry(const QString& objectName, const QString& iconName, const QColor& iconColor,
                              const QString& text, const QColor& textColor) {
    auto* entry = new DrawerEntry;
    entry->setObjectName(objectName);
    setRole(entry, StyleRole::ListRow);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFixedHeight(52);
    auto* layout = new QHBoxLayout(entry);
    layout->setContentsMargins(20, 0, 16, 0);
    layout->setSpacing(24);
    layout->addWidget(makeIconLabel(iconName, iconColor, 24, entry));
    auto* label = makeStyledLabel(text, 14, false, textColor, entry);
    label->setStyleSheet(label->styleSheet() + QStringLiteral(" font-weight: 500;"));
    layout->addWidget(label, 1);
    return entry;
}

void AppDrawer::close() {
    if (m_closing)
        return;
    m_closing = true;
    m_slide->stop();
    m_slide->setStartValue(m_panel->pos());
    m_slide->setEndValue(QPoint(-kWidth, 0));
    m_slide->setEasingCurve(QEasingCurve::InCubic);
    connect(m_slide, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    m_slide->start();
}

void AppDrawer::closeThen(std::function<void()> action) {
    close();
    QPointer<QWidget> screen = m_screen;
    QTimer::singleShot(kWaitMs, &m_scope, [screen, action = std::move(action)] {
        if (screen)
            action();
    });
}

void AppDrawer::signOut() {
    close();
    AppScope* scope = &m_scope;
    // The navigator lasts as long as the scope; the drawer itself is going away.
    signOutTeacher(*scope, &scope->navigator(), QStringLiteral("No se pudieron borrar los datos locales: "),
                   [scope](const std::exception_ptr&) { scope->showGate(); });
}

void AppDrawer::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

bool AppDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void AppDrawer::resizeEvent(QResizeEvent* event) {
    m_panel->setFixedHeight(height());
    QWidget::resizeEvent(event);
}

void AppDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The scrim darkens as the panel slides in.
    const double shown = 1.0 - double(-m_panel->x()) / kWidth;
    painter.fillRect(rect(), QColor(0, 0, 0, int(0x66 * qBound(0.0, shown, 1.0))));
}

} // namespace tavoru

#include "BenchShell.h"

#include "AppShell.h"
#include "DialogService.h"
#include "KeyValueStore.h"
#include "Services.h"
#include "SessionStore.h"
#include "SupabaseClient.h"

#include <QCoreApplication>
#include <QWidget>

namespace tavoru::bench {

BenchShell::BenchShell(KeyValueStore& store) {
    SupabaseClient::Options options;
    options.url = QUrl(QStringLiteral("http://127.0.0.1:9"));
    options.anonKey = QStringLiteral("clave-de-banco");
    options.sessionStore = std::make_shared<FileSessionStore>(m_dir.path() + QStringLiteral("/session.json"));
    m_backend = std::make_unique<SupabaseClient>(std::move(options));
    m_services = std::make_unique<Services>(store, *m_backend);
    m_shell = std::make_unique<AppShell>(*m_services, std::make_shared<DialogService>());
    m_shell->resize(1100, 900);
    m_shell->show();
}

BenchShell::~BenchShell() = default;

AppScope& BenchShell::scope() {
    return m_shell->scope();
}

void drawFirstFrame(QWidget& page) {
    page.resize(1100, 844);
    page.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    benchmark::DoNotOptimize(page.grab());
}

void closeScreens() {
    QCoreApplication::processEvents();
}

} // namespace tavoru::bench

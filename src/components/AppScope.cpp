/*
 * Hands screens the objects they share and builds new screens by route. The store and the theme
 * are looked up anew on each call, while the thumbnail loader is made on first use and then
 * reused. Routes have to be registered before a screen is asked for, since an unknown route gives
 * nullptr.
 */
#include "AppScope.h"

#include "DialogService.h"
#include "Navigator.h"
#include "Services.h"
#include "ThemeProvider.h"
#include "ThumbnailLoader.h"

namespace tavoru {

AppScope::AppScope(Navigator& navigator, SnackBar& snackBar, Services& services,
                   std::shared_ptr<DialogService> dialogs, QObject* parent)
    : QObject(parent)
    , m_navigator(navigator)
    , m_snackBar(snackBar)
    , m_services(services)
    , m_dialogs(std::move(dialogs)) {}

AppScope::~AppScope() = default;

KeyValueStore& AppScope::store() const {
    return m_services.store;
}

ThemeData AppScope::theme() {
    return get<ThemeProvider>().currentTheme().toThemeData();
}

ThumbnailLoader& AppScope::thumbnails() {
    // The scope is the loader's parent, so the loader lives until the scope is destroyed.
    if (!m_thumbnails)
        m_thumbnails = new ThumbnailLoader(ThumbnailLoader::defaultStillBase(), this);
    return *m_thumbnails;
}

void AppScope::setRoute(Route route, std::function<QWidget*()> make) {
    // Registering a route again replaces its earlier factory.
    m_routes.insert(route, std::move(make));
}

QWidget* AppScope::makeScreen(Route route) const {
    const auto found = m_routes.constFind(route);
    return found == m_routes.constEnd() ? nullptr : (*found)();
}

void AppScope::showGate() {
    if (QWidget* gate = makeScreen(Route::Gate))
        m_navigator.replaceAll(gate);
}

} // namespace tavoru

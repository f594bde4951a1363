#include "AppScope.h"

#include "DialogService.h"
#include "ThemeProvider.h"

namespace tavoru {

AppScope::AppScope(Navigator& navigator, SnackBar& snackBar, std::shared_ptr<DialogService> dialogs, QObject* parent)
    : QObject(parent), m_navigator(navigator), m_snackBar(snackBar), m_dialogs(std::move(dialogs)) {}

AppScope::~AppScope() = default;

ThemeData AppScope::theme() {
    return get<ThemeProvider>().currentTheme().toThemeData();
}

void AppScope::setRoute(Route route, std::function<QWidget*()> make) {
    m_routes.insert(route, std::move(make));
}

QWidget* AppScope::makeScreen(Route route) const {
    const auto found = m_routes.constFind(route);
    return found == m_routes.constEnd() ? nullptr : (*found)();
}

} // namespace tavoru

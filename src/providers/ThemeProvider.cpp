#include "ThemeProvider.h"

#include "Diagnostics.h"
#include "KeyValueStore.h"

namespace tavoru {

ThemeProvider::ThemeProvider(KeyValueStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store) {
    try {
        const std::optional<QByteArray> stored = m_store.text(kThemeKey);
        if (!stored)
            return;
        const QString id = QString::fromUtf8(*stored);
        for (const AppThemeData& theme : AppThemeData::all()) {
            if (theme.id() == id) {
                m_id = id;
                return;
            }
        }
    } catch (const std::exception& error) {
        reportWarning(
            QStringLiteral("No se pudo leer el tema guardado: %1").arg(QString::fromUtf8(error.what())));
    }
}

void ThemeProvider::setTheme(const QString& id) {
    if (id == m_id)
        return;
    m_id = id;
    Q_EMIT changed();
    m_store.setString(kThemeKey, id);
}

void ThemeProvider::resetToDefault() {
    m_store.remove(kThemeKey);
    if (m_id == kDefaultThemeId)
        return;
    m_id = kDefaultThemeId;
    Q_EMIT changed();
}

} // namespace tavoru

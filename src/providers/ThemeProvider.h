#pragma once

#include "AppThemeData.h"

#include <QLatin1String>
#include <QObject>

namespace tavoru {

class KeyValueStore;

// The teacher's colour theme, kept under "selected_theme_id".
class ThemeProvider : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1String kThemeKey{"selected_theme_id"};
    static constexpr QLatin1String kDefaultThemeId{"guinda_nem"};

    // Reads the stored choice; an unknown or unreadable one leaves the default.
    explicit ThemeProvider(KeyValueStore& store, QObject* parent = nullptr);

    const QString& currentThemeId() const { return m_id; }
    const AppThemeData& currentTheme() const { return AppThemeData::byId(m_id); }

    // Makes `id` current, notifies, then stores it; nothing happens when it is current already.
    // The identifier is not checked: an unknown one shows the first theme.
    void setTheme(const QString& id);
    // Forgets the stored choice and makes the default theme current (notifying when it changes).
    // Store failures throw StoreError.
    void resetToDefault();

Q_SIGNALS:
    void changed();

private:
    KeyValueStore& m_store;
    QString m_id{kDefaultThemeId};
};

} // namespace tavoru

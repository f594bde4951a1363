#pragma once

#include "SettingsSection.h"

namespace tavoru {

class PreferencesService;
class SyncService;

// The cloud section's state: how many changes wait to be pushed ("3 cambios por subir", or that
// everything is in the cloud) and when the last push and pull happened. Follows the sync as it runs.
class NubeEstadoTile : public SettingsTile {
    Q_OBJECT
public:
    NubeEstadoTile(SyncService& sync, PreferencesService& preferences, QWidget* parent = nullptr);

private:
    void refresh();

    SyncService& m_sync;
    PreferencesService& m_preferences;
};

} // namespace tavoru

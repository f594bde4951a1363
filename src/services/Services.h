#pragma once

#include "DemoSeederService.h"
#include "ExportService.h"
#include "LocalDataService.h"
#include "LoggingService.h"
#include "PreferencesService.h"
#include "ProfileService.h"
#include "RestorePointService.h"
#include "SyncService.h"
#include "VideotecaService.h"

#include <QString>

namespace tavoru {

class KeyValueStore;
class SupabaseClient;

// The process-wide objects, made once at start-up (by tavoru, tavoru-cli or a test) on the store
// and the backend client, each given what it depends on. Screens reach them through their scope.
struct Services {
    Services(KeyValueStore& store, SupabaseClient& backend);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    KeyValueStore& store;
    SupabaseClient& backend;
    LoggingService logging;
    PreferencesService preferences;
    RestorePointService restorePoints;
    SyncService sync;
    DemoSeederService demoSeeder;
    VideotecaService videoteca;
    ProfileService profile;
    LocalDataService localData;
    ExportService exporter;
    // The support chat's telephone, from the settings read at start-up; empty when there is none.
    QString supportWhatsAppNumber;
};

} // namespace tavoru

#pragma once

#include "SettingsRules.h"

#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

namespace tavoru {

class DemoSeederService;
class KeyValueStore;
class LoggingService;
class PreferencesService;
class RestorePointService;
class SyncService;
class VideotecaService;

// How the first start of an empty store ended.
struct FirstStartOutcome {
    // No cloud copy with schools or groups came: the demo school was seeded (or tried).
    bool seededDemo = false;
};

// The workflows that replace or delete what this computer stores, whatever screen starts them.
class LocalDataService {
public:
    LocalDataService(KeyValueStore& store, PreferencesService& preferences,
                     RestorePointService& restorePoints, SyncService& sync, DemoSeederService& demoSeeder,
                     VideotecaService& videoteca, LoggingService& logging);
    LocalDataService(const LocalDataService&) = delete;
    LocalDataService& operator=(const LocalDataService&) = delete;

    // The storage clean-up, step by step in this order: a restore point when the records go (records
    // never uploaded would be lost with them; its BackupError is thrown and nothing at all is cleared
    // when it cannot be written), the video cache, the app preferences, the record documents (with no
    // sync starting meanwhile). Each step done is logged; the first failure ends it and reaches the
    // caller. The state holders are the caller's to reload.
    QCoro::Task<void> cleanUp(CleanupChoice choice);

    // A store with no school and no group: the teacher's cloud copy when it has any, otherwise the
    // demo school. The caller reloads its holders afterwards.
    QCoro::Task<FirstStartOutcome> fillEmptyStore();

private:
    void clearRecords();
    bool hasSchoolsOrGroups() const;

    KeyValueStore& m_store;
    PreferencesService& m_preferences;
    RestorePointService& m_restorePoints;
    SyncService& m_sync;
    DemoSeederService& m_demoSeeder;
    VideotecaService& m_videoteca;
    LoggingService& m_logging;
};

} // namespace tavoru

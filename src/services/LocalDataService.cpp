#include "LocalDataService.h"

#include "BackupService.h"
#include "DemoSeederService.h"
#include "LocalCentroTrabajoRepository.h"
#include "LocalGrupoRepository.h"
#include "LoggingService.h"
#include "PreferencesService.h"
#include "RestorePointService.h"
#include "SyncService.h"
#include "VideotecaService.h"

#include <QDebug>

namespace tavoru {

LocalDataService::LocalDataService(KeyValueStore& store, PreferencesService& preferences,
                                   RestorePointService& restorePoints, SyncService& sync,
                                   DemoSeederService& demoSeeder, VideotecaService& videoteca,
                                   LoggingService& logging)
    : m_store(store)
    , m_preferences(preferences)
    , m_restorePoints(restorePoints)
    , m_sync(sync)
    , m_demoSeeder(demoSeeder)
    , m_videoteca(videoteca)
    , m_logging(logging) {}

void LocalDataService::clearRecords() {
    m_sync.runWithSyncBlocked([this] { m_preferences.clearLocalDatabases(); });
    m_logging.log(QStringLiteral("Bases de datos locales borradas por el usuario (Reset)"),
                  LogLevel::warning);
}

// The coroutines below only test, wait and branch: GCC 12 miscompiles some temporaries inside
// coroutine bodies.

QCoro::Task<void> LocalDataService::cleanUp(CleanupChoice choice) {
    if (choice.localDatabases)
        m_restorePoints.create(RestorePointReason::ClearDatabases);
    if (choice.videoCache) {
        co_await m_videoteca.clearCache();
        m_logging.log(QStringLiteral("Caché de Videoteca borrada por el usuario"));
    }
    if (choice.appPreferences) {
        m_preferences.resetAppPreferences();
        m_logging.log(QStringLiteral("Preferencias locales restablecidas por el usuario"));
    }
    if (choice.localDatabases)
        clearRecords();
}

bool LocalDataService::hasSchoolsOrGroups() const {
    try {
        return !LocalGrupoRepository(m_store).getAllGruposActive().isEmpty() ||
               !LocalCentroTrabajoRepository(m_store).getCentros().isEmpty();
    } catch (const std::exception& error) {
        qWarning() << "Schools and groups unreadable after the download:" << error.what();
        return false;
    }
}

QCoro::Task<FirstStartOutcome> LocalDataService::fillEmptyStore() {
    FirstStartOutcome outcome;
    // The cloud's rows come down a page at a time into the empty store; nothing local is replaced.
    try {
        co_await m_sync.syncNow();
    } catch (...) {
    }
    if (hasSchoolsOrGroups())
        co_return outcome;
    outcome.seededDemo = true;
    try {
        co_await m_demoSeeder.seedDemoSchool();
    } catch (const std::exception& error) {
        qWarning() << "Demo school not seeded:" << error.what();
    }
    co_return outcome;
}

} // namespace tavoru

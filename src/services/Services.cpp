/*
 * Wires the services together; members are built in the order the struct declares them, so each
 * must be declared after those it is given.
 */
#include "Services.h"

#include "SupabaseClient.h"

namespace tavoru {

Services::Services(KeyValueStore& keyValueStore, SupabaseClient& client)
    : store(keyValueStore)
    , backend(client)
    , logging(backend)
    , preferences(store)
    , restorePoints(store, RestorePointService::folderFor(store))
    , sync(store, backend, preferences, restorePoints, logging)
    , demoSeeder(store)
    , videoteca(store, logging,
                [client = &backend](QString bucket, QString path) {
                    // Works through a pointer to the client, which must outlive the video service.
                    return client->download(std::move(bucket), std::move(path));
                })
    , profile(backend, preferences)
    , localData(store, preferences, restorePoints, sync, demoSeeder, videoteca, logging) {}

} // namespace tavoru

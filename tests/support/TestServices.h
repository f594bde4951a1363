#pragma once

#include "Services.h"
#include "SessionStore.h"
#include "SupabaseClient.h"
#include "TempStore.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tavoru::test {

// The process-wide objects of one test, over a fresh data folder. Unless `configure` says
// otherwise, the backend client points at a loopback port where nothing listens: enough for
// screens and services that never reach the backend, with no server to start.
class TestServices {
public:
    using ConfigureBackend = std::function<void(SupabaseClient::Options&)>;

    // `storeWriteTimeoutMs` as for TempStore.
    explicit TestServices(const ConfigureBackend& configure = {},
                          std::optional<int> storeWriteTimeoutMs = std::nullopt)
        : temp(storeWriteTimeoutMs)
        , backend(makeClient(temp.dir(), configure))
        , services(temp.store(), *backend) {}

    // A backend client of its own, configured as above, keeping its session in `dir`.
    static std::unique_ptr<SupabaseClient> makeClient(const QString& dir,
                                                      const ConfigureBackend& configure = {}) {
        SupabaseClient::Options options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:9"));
        options.anonKey = QStringLiteral("clave-de-prueba");
        options.sessionStore = std::make_shared<FileSessionStore>(dir + QStringLiteral("/session.json"));
        options.timeoutMs = 10000;
        if (configure)
            configure(options);
        return std::make_unique<SupabaseClient>(std::move(options));
    }

    KeyValueStore& store() { return temp.store(); }
    Services* operator->() { return &services; }

    TempStore temp;
    std::unique_ptr<SupabaseClient> backend;
    Services services;
};

} // namespace tavoru::test

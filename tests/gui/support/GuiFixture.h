#pragma once

#include "GuiTestSupport.h"
#include "TestServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tavoru::test {

// One screen test: fresh services over a new data folder (see TestServices) and the application
// window on them, with fake dialogs. The window is open from the start, so a suite's own members can
// seed records through the holders; a test that prepares the store before the window reads it opens
// a new one afterwards (openWindow()).
class GuiFixture : public ::testing::Test {
protected:
    static inline const QSize kWindow{1100, 850};

    // `storeWriteTimeoutMs`: how long the store's writes wait while another connection holds the
    // file; short in suites that provoke a failing save with a StoreWriteLock. The store's default
    // when none.
    explicit GuiFixture(QSize window = kWindow, std::optional<int> storeWriteTimeoutMs = std::nullopt)
        : m_window(window)
        , m_storeWriteTimeoutMs(storeWriteTimeoutMs)
        , services(std::make_unique<TestServices>(TestServices::ConfigureBackend(), storeWriteTimeoutMs))
        , harness(std::make_unique<GuiHarness>(services->services, window)) {}

    // A new window on the current services, replacing the open one.
    void openWindow(std::optional<QSize> size = std::nullopt) {
        harness.reset();
        harness = std::make_unique<GuiHarness>(services->services, size.value_or(m_window));
    }
    // Closes the window and starts over on new services (a new data folder) whose backend client
    // `configure` sets up; openWindow() opens the window on them.
    void restart(const TestServices::ConfigureBackend& configure) {
        harness.reset();
        services.reset();
        services = std::make_unique<TestServices>(configure, m_storeWriteTimeoutMs);
    }

    AppScope& scope() { return harness->scope(); }
    FakeDialogs& dialogs() { return *harness->dialogs; }
    KeyValueStore& store() { return services->store(); }
    QString snack() { return harness->snack(); }
    QAbstractButton* snackAction() { return harness->snackAction(); }

private:
    QSize m_window;
    std::optional<int> m_storeWriteTimeoutMs;

protected:
    std::unique_ptr<TestServices> services;
    std::unique_ptr<GuiHarness> harness;
};

} // namespace tavoru::test

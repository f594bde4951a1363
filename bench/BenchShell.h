#pragma once

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

class QWidget;

namespace tavoru {
class AppScope;
class AppShell;
class KeyValueStore;
class Services;
class SupabaseClient;
} // namespace tavoru

namespace tavoru::bench {

// The program's window over `store`, offline (its cloud is a closed local port), shown at 1100 × 900,
// for timing screens as the teacher opens them.
class BenchShell {
public:
    explicit BenchShell(KeyValueStore& store);
    ~BenchShell();

    AppScope& scope();
    Services& services() { return *m_services; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SupabaseClient> m_backend;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<AppShell> m_shell;
};

// Lays `page` out in the shell's body size and draws it once, as its first frame.
void drawFirstFrame(QWidget& page);

// Runs the deletions and events a closed screen leaves behind.
void closeScreens();

// Times `open()` (which gives a screen after its first frame) again and again; closing each screen is
// not timed.
template <typename Open> void timeOpening(benchmark::State& state, Open&& open) {
    for (auto _ : state) {
        auto page = open();
        state.PauseTiming();
        page.reset();
        closeScreens();
        state.ResumeTiming();
    }
}

} // namespace tavoru::bench

#pragma once

#include <chrono>

namespace tavoru {

struct Services;

// How long the program, its window already gone, waits for the last push before it ends.
inline constexpr std::chrono::milliseconds kExitPushDeadline{15000};

// Pushes the changes still waiting for the cloud once the window has closed, so a teacher who closes
// the program right after an edit finds it on the other computer. Waits at most `deadline` (after a
// sync already running); returns at once without a session or without pending changes. True when
// nothing is left to push.
bool pushPendingBeforeExit(Services& services, std::chrono::milliseconds deadline = kExitPushDeadline);

} // namespace tavoru

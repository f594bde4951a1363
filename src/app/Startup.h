#pragma once

namespace tavoru {

class TavoruApplication;

// Start-up after the application object exists: hands return links to a program already running,
// reads the backend settings, opens the store, connects the backend client (restoring the stored
// sign-in), opens the log, then sizes and shows the window with the application inside. Returns
// the process exit code.
int startTavoru(TavoruApplication& app);

} // namespace tavoru

#pragma once

#include <QIODevice>
#include <QStringList>

namespace tavoru {

// Exit codes of tavoru-cli.
enum CliExitCode : int {
    kCliOk = 0,
    kCliFailed = 1,      // the operation failed (file, store, invalid backup); nothing was changed
    kCliKeyNotFound = 2, // `store get` of a key that is not stored
    kCliNotSignedIn = 3, // `sync` without a session stored by an earlier sign-in
    kCliNoBackend = 4,   // `sync` without usable backend settings (.env)
    kCliUsage = 64,      // unknown command or wrong arguments
};

// Runs one tavoru-cli command (`arguments` without the program name), writing results to `out` and
// Spanish error messages to `err`. Opens the store of the data folder for the command; `sync` makes a
// backend client from the .env settings and the session store of the data folder for that command
// only. Waits for the network in a local event loop, so it needs a QCoreApplication. Returns the exit
// code.
int runCliCommand(const QStringList& arguments, QIODevice& out, QIODevice& err);

} // namespace tavoru

#include "AppShell.h"
#include "Startup.h"
#include "TavoruApplication.h"
#include "Version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Answered before the application object exists: it needs no display, window or store.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", tavoru::kVersionLine);
        return 0;
    }
    tavoru::TavoruApplication app(argc, argv);
    tavoru::TavoruApplication::setApplicationName(QStringLiteral("Tavoru"));
    // The installed desktop entry's id, so the desktop matches the window to its entry and icon.
    tavoru::TavoruApplication::setDesktopFileName(QStringLiteral("mx.tavoru.Tavoru"));
    tavoru::TavoruApplication::installSpanishLocale();
    tavoru::AppShell::applyApplicationFont();
    return tavoru::startTavoru(app);
}

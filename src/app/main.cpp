#include "AppShell.h"
#include "Startup.h"
#include "TavoruApplication.h"

int main(int argc, char** argv) {
    tavoru::TavoruApplication app(argc, argv);
    tavoru::TavoruApplication::setApplicationName(QStringLiteral("Tavoru"));
    tavoru::TavoruApplication::setDesktopFileName(QStringLiteral("tavoru"));
    tavoru::TavoruApplication::installSpanishLocale();
    tavoru::AppShell::applyApplicationFont();
    return tavoru::startTavoru(app);
}

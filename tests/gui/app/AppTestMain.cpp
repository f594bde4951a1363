#include "AppShell.h"
#include "TavoruApplication.h"

#include <gtest/gtest.h>

// The application's own QApplication subclass, so its error hook is the one under test.
int main(int argc, char** argv) {
    // Screens are tested offscreen, also when the test runner lists the tests without our environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tavoru::TavoruApplication app(argc, argv);
    tavoru::TavoruApplication::installSpanishLocale();
    tavoru::AppShell::applyApplicationFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

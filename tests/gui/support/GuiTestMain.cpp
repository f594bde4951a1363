#include "AppShell.h"

#include <QApplication>

#include <gtest/gtest.h>

// GoogleTest inside a QApplication (offscreen), with the application's fonts.
int main(int argc, char** argv) {
    // Screens are tested offscreen, also when the test runner lists the tests without our environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    tavoru::AppShell::applyApplicationFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

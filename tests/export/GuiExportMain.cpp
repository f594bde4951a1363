#include <QGuiApplication>

#include <gtest/gtest.h>

// GoogleTest inside a QGuiApplication (offscreen): the PDF writer needs fonts.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

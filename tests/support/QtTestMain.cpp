#include <QCoreApplication>

#include <gtest/gtest.h>

// GoogleTest inside a Qt application, so code under test can use Qt's event loop and services.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Finds a child by object name and clicks a widget's centre for the settings tests; a missing
 * widget is reported as a test failure.
 */
#pragma once

#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tavoru::test {

template <typename T = QWidget> T* child(QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

inline void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace tavoru::test

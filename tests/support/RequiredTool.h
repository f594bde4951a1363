#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace tavoru::test {

// For a test that needs a program the machine may lack (LibreOffice, PostgreSQL, Node): skips the
// calling test, saying how to install `tool`; under CI (CI=true) fails it instead, so that CI never
// passes without having run it. Call it from SetUp() or the test body and return right after.
inline void skipOrFailWithoutTool(const std::string& tool, const std::string& howToInstall) {
    const std::string why = tool + " not found: " + howToInstall;
    if (qEnvironmentVariable("CI") == QLatin1String("true")) {
        GTEST_FAIL() << why << " (CI=true: every test must run)";
    }
    GTEST_SKIP() << why;
}

} // namespace tavoru::test

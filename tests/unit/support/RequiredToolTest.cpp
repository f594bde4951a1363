// A missing program skips its tests on a developer's machine and fails them under CI.
#include "RequiredTool.h"

#include <QByteArray>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Restores the CI variable as it was.
class CiVariable {
public:
    explicit CiVariable(const std::optional<QByteArray>& value)
        : m_had(qEnvironmentVariableIsSet("CI"))
        , m_previous(qgetenv("CI")) {
        set(value);
    }
    ~CiVariable() { set(m_had ? std::optional<QByteArray>(m_previous) : std::nullopt); }

private:
    static void set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv("CI", *value);
        else
            qunsetenv("CI");
    }
    bool m_had;
    QByteArray m_previous;
};

TEST(RequiredTool, MissingToolSkipsExceptUnderCi) {
    struct Case {
        const char* name;
        std::optional<QByteArray> ci;
        testing::TestPartResult::Type expected;
    };
    const Case cases[] = {
        {"no CI variable", std::nullopt, testing::TestPartResult::kSkip},
        {"CI=false", QByteArray("false"), testing::TestPartResult::kSkip},
        {"CI=true", QByteArray("true"), testing::TestPartResult::kFatalFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPartResultArray results;
        {
            const CiVariable ci(c.ci);
            const testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            tavoru::test::skipOrFailWithoutTool("soffice", "install libreoffice-calc-nogui");
        }
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results.GetTestPartResult(0).type(), c.expected);
        EXPECT_THAT(results.GetTestPartResult(0).message(),
                    testing::HasSubstr("soffice not found: install libreoffice-calc-nogui"));
    }
}

} // namespace

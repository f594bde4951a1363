// Awaiting a task in a test: its value, its exception, and a failure instead of a hang.
#include "AwaitTask.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>

#include <coroutine>
#include <stdexcept>

namespace {

// Holds a coroutine suspended until the test lets it go on.
struct Gate {
    std::coroutine_handle<> waiting;

    auto operator co_await() {
        struct Awaiter {
            Gate& gate;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) { gate.waiting = handle; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }
};

QCoro::Task<int> afterATimer(int value) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return value;
}

QCoro::Task<int> failingAfterATimer() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error("sin red");
}

QCoro::Task<int> behind(Gate& gate) {
    co_await gate;
    co_return 1;
}

TEST(AwaitTask, ReturnsTheValueAndRethrowsTheError) {
    EXPECT_EQ(tavoru::test::await(afterATimer(7)), 7);
    EXPECT_THROW(tavoru::test::await(failingAfterATimer()), std::runtime_error);
}

TEST(AwaitTask, ATaskThatNeverEndsFailsTheTestAtTheDeadline) {
    Gate gate;
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Caught as a test expecting the task's own exception would: the failure stays recorded.
        EXPECT_THROW(tavoru::test::await(behind(gate), std::chrono::milliseconds(20)), std::exception);
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.GetTestPartResult(0).failed());
    EXPECT_THAT(results.GetTestPartResult(0).message(),
                testing::HasSubstr("the awaited task did not finish within 20 ms"));
    // Let the abandoned task finish, so that nothing of it outlives the test.
    ASSERT_TRUE(gate.waiting);
    gate.waiting.resume();
}

} // namespace

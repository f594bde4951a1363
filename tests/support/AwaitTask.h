#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

namespace tavoru::test {

// Runs the event loop until `task` ends and returns its result, or rethrows its exception. Tests
// await through here, never with QCoro::waitFor, which never returns when the task hangs and
// not at all when it throws.
//
// A task still running at `deadline` fails the test with a message and throws, instead of hanging
// it; the failure is recorded before the throw, so a test expecting the task's own exception still
// fails. The task is left to finish on its own (its state is shared, so nothing it writes is gone).
template <typename T>
T await(QCoro::Task<T>&& task, std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct State {
        std::optional<Value> result;
        std::exception_ptr error;
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    auto state = std::make_shared<State>();
    auto guarded = [](QCoro::Task<T> inner, std::shared_ptr<State> shared) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await inner;
                shared->result.emplace();
            } else {
                shared->result.emplace(co_await inner);
            }
        } catch (...) {
            shared->error = std::current_exception();
        }
        shared->done = true;
        if (shared->loop)
            shared->loop->quit();
    };
    QCoro::Task<void> running = guarded(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done) {
        const std::string message =
            "the awaited task did not finish within " + std::to_string(deadline.count()) + " ms";
        ADD_FAILURE() << message;
        throw std::runtime_error(message);
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

} // namespace tavoru::test

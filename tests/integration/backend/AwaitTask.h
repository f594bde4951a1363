#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace tavoru::test {

// Runs a task to its end and returns its result or rethrows its exception. QCoro::waitFor alone
// never returns when the task throws (the exception is lost inside its helper coroutine).
template <typename T>
T await(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto guarded = [](QCoro::Task<T> inner, std::exception_ptr& failure) -> QCoro::Task<void> {
            try {
                co_await inner;
            } catch (...) {
                failure = std::current_exception();
            }
        };
        QCoro::waitFor(guarded(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        auto guarded = [](QCoro::Task<T> inner, std::optional<T>& out, std::exception_ptr& failure) -> QCoro::Task<void> {
            try {
                out.emplace(co_await inner);
            } catch (...) {
                failure = std::current_exception();
            }
        };
        QCoro::waitFor(guarded(std::move(task), result, error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace tavoru::test

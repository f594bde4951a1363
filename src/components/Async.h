#pragma once

#include "BackendError.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace tavoru {

namespace detail {

template <typename T> struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};

template <> struct TaskOutcome<void> { std::exception_ptr error; };

template <typename T> QCoro::Task<TaskOutcome<T>> guardTask(QCoro::Task<T> task) {
    TaskOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace detail

// Runs `task` without blocking the interface. When it ends, and only if `context` still exists,
// calls onDone (with the result, or nothing for a void task) or onError with the failure.
template <typename T, typename Done, typename Fail>
void runTask(QObject* context, QCoro::Task<T> task, Done onDone, Fail onError) {
    QCoro::connect(
        detail::guardTask(std::move(task)), context,
        [onDone = std::move(onDone), onError = std::move(onError)](detail::TaskOutcome<T> outcome) {
            if (outcome.error) {
                onError(outcome.error);
                return;
            }
            if constexpr (std::is_void_v<T>)
                onDone();
            else
                onDone(std::move(*outcome.value));
        });
}

// The backend's message when the failure is an answer of the backend with one, else none. A request
// that got no answer (no network, timeout) has only the client's own English diagnostic, which is
// not for the teacher: screens show their fixed Spanish text then.
inline std::optional<QString> backendMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const BackendError& backendError) {
        if (backendError.httpStatus() > 0 && !backendError.message().isEmpty())
            return backendError.message();
    } catch (...) {
    }
    return std::nullopt;
}

// The failure's own text, for "Error inesperado: …" style messages.
inline QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const BackendError& backendError) {
        return backendError.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return QStringLiteral("error desconocido");
}

} // namespace tavoru

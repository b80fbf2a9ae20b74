#pragma once

#include "engine/async/CancellationToken.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace Engine::Async {

// Work was stopped through a cancellation token.
class OperationCanceledException : public std::runtime_error {
public:
    explicit OperationCanceledException(const std::string& message = "The operation was canceled.",
                                        CancellationToken token = {})
        : std::runtime_error(message), _token(std::move(token))
    {
    }
    const CancellationToken& Token() const { return _token; }

private:
    CancellationToken _token;
};

// A task ended cancelled (a cancelled wait, a completion source set to cancelled).
class TaskCanceledException : public OperationCanceledException {
public:
    explicit TaskCanceledException(const std::string& message = "A task was canceled.", CancellationToken token = {})
        : OperationCanceledException(message, std::move(token))
    {
    }
};

class TimeoutException : public std::runtime_error {
public:
    explicit TimeoutException(const std::string& message = "The operation has timed out.")
        : std::runtime_error(message)
    {
    }
};

// The error as a log line reads it: its type, then its message ("TimeoutException: ...").
std::string ExceptionText(const std::exception_ptr& error);
[[nodiscard]] bool IsCancellation(const std::exception_ptr& error);

} // namespace Engine::Async

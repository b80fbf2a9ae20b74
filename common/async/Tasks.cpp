/*
 * Provides waits that poll a condition once per frame, with optional timeout and cancellation, and
 * a wrapper that logs a task's failure. The "until" forms negate the condition and use the "while"
 * forms, so the polling rules stand in one place.
 */
#include "common/async/Tasks.h"

#include "engine/core/Log.h"

namespace Quorin::Common::Async {

using Engine::Async::NextFrame;

// Cancellation counts as a normal end and is dropped without a log entry.
void Detail::LogCaught(const std::exception_ptr& error)
{
    if (!Engine::Async::IsCancellation(error)) {
        Engine::Core::Log::Error(Engine::Async::ExceptionText(error));
    }
}

Tasks::Task Tasks::WaitWhile(Condition condition)
{
    // Tested before the first suspension, so a condition that is already false finishes without
    // waiting a frame.
    while (condition()) {
        co_await NextFrame();
    }
}

Tasks::Task Tasks::WaitUntil(Condition condition)
{
    return WaitWhile([condition = std::move(condition)] { return !condition(); });
}

Engine::Async::Task<WaitOutcome> Tasks::WaitWhileOrTimeout(Condition condition, TimeSpan timeout,
                                                           CancellationToken token)
{
    // Comes before the timer, so a token already cancelled on entry is not reported as a timeout,
    // even with a zero timeout.
    if (token.IsCancellationRequested()) {
        co_return WaitOutcome{false, true};
    }
    Timer timer(timeout);
    while (true) {
        // Expiry is tested before the condition: if both end the wait in the same frame, the
        // outcome is a timeout. A timeout of zero ends here without calling the condition.
        if (timer.IsElapsed()) {
            co_return WaitOutcome{true, token.IsCancellationRequested()};
        }
        if (token.IsCancellationRequested()) {
            co_return WaitOutcome{false, true};
        }
        if (!condition()) {
            co_return WaitOutcome{false, token.IsCancellationRequested()};
        }
        co_await NextFrame();
    }
}

Engine::Async::Task<WaitOutcome> Tasks::WaitWhileOrTimeout(Condition condition, CancellationToken token)
{
    return WaitWhileOrTimeout(std::move(condition), DefaultTimeout, std::move(token));
}

Engine::Async::Task<WaitOutcome> Tasks::WaitUntilOrTimeout(Condition condition, TimeSpan timeout,
                                                           CancellationToken token)
{
    return WaitWhileOrTimeout([condition = std::move(condition)] { return !condition(); }, timeout, std::move(token));
}

Tasks::Task Tasks::WaitOrThrow(Condition condition, TimeSpan timeout)
{
    const CancellationToken none;
    const auto outcome = co_await WaitWhileOrTimeout(std::move(condition), timeout, none);
    if (outcome.IsTimeout) {
        throw Engine::Async::TimeoutException(
            fmt::format("[{0}]: Timeout threshold [{1}] reached", "WaitOrThrow", FormatTimeSpan(timeout)));
    }
}

// The awaiting caller carries on normally after a failure and gets no sign of it beyond the log.
Tasks::Task Tasks::Catch(Task task)
{
    try {
        co_await task;
    } catch (...) {
        Detail::LogCaught(std::current_exception());
    }
}

} // namespace Quorin::Common::Async

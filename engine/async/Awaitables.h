#pragma once

#include "engine/async/CancellationToken.h"
#include "engine/async/WallClock.h"

#include <atomic>
#include <coroutine>
#include <cstdint>

namespace Engine::Async {

class MainThreadPump;

// co_await NextFrame(): always suspends; resumes in the next frame's pump.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

namespace Detail {

// A wait on a clock, resumed by the pump in a later frame once its time has come. Cancelling its token
// ends it early with TaskCanceledException (from the pump that follows the cancellation). A wait of zero
// or less does not suspend.
class TimedWait {
public:
    enum class ClockKind { Wall, Game };

    TimedWait(ClockKind clock, double seconds, CancellationToken token);
    ~TimedWait();
    TimedWait(const TimedWait&) = delete;
    TimedWait& operator=(const TimedWait&) = delete;

    bool await_ready() noexcept;
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const;

private:
    friend class Engine::Async::MainThreadPump;
    [[nodiscard]] bool IsDue(std::int64_t frame, WallClock::TimePoint wallNow, double gameNow) const;

    ClockKind _clock;
    double _seconds;
    CancellationToken _token;
    WallClock::TimePoint _wallDue{};
    double _gameDue = 0.0;
    std::int64_t _frame = 0;
    std::coroutine_handle<> _handle;
    MainThreadPump* _pump = nullptr;
    bool _queued = false;
    std::atomic<bool> _canceled{false};
    CancellationRegistration _registration;
};

} // namespace Detail

// co_await Delay(seconds, token): waits wall-clock seconds (UTC, WallClock), through pauses and time scale.
class Delay final : public Detail::TimedWait {
public:
    explicit Delay(double seconds, CancellationToken token = {}) : TimedWait(ClockKind::Wall, seconds, std::move(token))
    {
    }
};

// co_await GameDelay(seconds, token): waits scaled game time (Time::TimeSinceStart); stands still at time
// scale 0.
class GameDelay final : public Detail::TimedWait {
public:
    explicit GameDelay(double seconds, CancellationToken token = {})
        : TimedWait(ClockKind::Game, seconds, std::move(token))
    {
    }
};

} // namespace Engine::Async

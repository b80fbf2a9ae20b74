#pragma once

#include "common/TimeSpan.h"
#include "engine/async/WallClock.h"

namespace Quorin::Common {

// A deadline on the wall clock (UTC): it keeps running while the game is paused or in the background,
// and a change of the clock moves it. Used by one routine at a time.
class Timer final {
public:
    explicit Timer(TimeSpan duration) { Initialize(duration); }

    [[nodiscard]] bool IsWorking() const { return Engine::Async::WallClock::UtcNow() < _threshold; }
    [[nodiscard]] bool IsElapsed() const { return !IsWorking(); }
    // Starts again from now with the same duration.
    void Reset() { Initialize(_duration); }

    TimeSpan Duration() const { return _duration; }

private:
    void Initialize(TimeSpan duration);

    TimeSpan _duration{};
    Engine::Async::WallClock::TimePoint _threshold{};
};

} // namespace Quorin::Common

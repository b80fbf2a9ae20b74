#include "common/Timer.h"

namespace Quorin::Common {

void Timer::Initialize(TimeSpan duration)
{
    using Engine::Async::WallClock;
    _duration = duration;
    const auto now = WallClock::UtcNow();
    // Saturate instead of overflowing the clock's range: a huge timeout is simply "never".
    const auto limit = std::chrono::duration_cast<TimeSpan>(WallClock::TimePoint::max() - now);
    if (duration.count() <= 0) {
        // Elapsed at once; any threshold not after now reads the same.
        _threshold = now;
    } else if (duration >= limit) {
        _threshold = WallClock::TimePoint::max();
    } else {
        _threshold = now + std::chrono::duration_cast<WallClock::Duration>(duration);
    }
}

} // namespace Quorin::Common

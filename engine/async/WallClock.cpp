/*
 * Serves UTC time from either the system clock or an atomic nanosecond counter, chosen by a flag
 * on each read. The counter changes only through UseManualClock and Advance.
 */
#include "engine/async/WallClock.h"

#include <cmath>

namespace Engine::Async {

WallClock::TimePoint WallClock::UtcNow()
{
    if (IsManual()) {
        return TimePoint(Duration(_manualNanos.load(std::memory_order_acquire)));
    }
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

void WallClock::UseSystemClock() { _manual.store(false, std::memory_order_release); }

void WallClock::UseManualClock(TimePoint start)
{
    // The start is stored before the flag, so a thread that sees the flag set here also sees this
    // start or a later value.
    _manualNanos.store(start.time_since_epoch().count(), std::memory_order_release);
    _manual.store(true, std::memory_order_release);
}

void WallClock::Advance(double seconds) { Advance(FromSeconds(seconds)); }

void WallClock::Advance(Duration duration)
{
    if (IsManual() && duration.count() > 0) {
        _manualNanos.fetch_add(duration.count(), std::memory_order_acq_rel);
    }
}

WallClock::TimePoint WallClock::DefaultHeadlessStart() { return FromUnixSeconds(1767225600); }

WallClock::TimePoint WallClock::FromUnixSeconds(std::int64_t seconds)
{
    return TimePoint(std::chrono::duration_cast<Duration>(std::chrono::seconds(seconds)));
}

WallClock::Duration WallClock::FromSeconds(double seconds)
{
    // NaN fails the comparison and gives Duration::min(), like negative infinity. A finite 1.5
    // gives 1,500,000,000 ns.
    if (!std::isfinite(seconds)) {
        return seconds > 0 ? Duration::max() : Duration::min();
    }
    return Duration(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
}

} // namespace Engine::Async

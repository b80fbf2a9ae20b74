#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Engine::Async {

// The UTC clock behind deadlines and wall-clock waits. On the desktop it reads the system clock. Headless it
// is manual: it starts at a given instant and the application moves it on by each frame's delta, so a wait
// of seconds costs no real time and a run repeats exactly. Safe to read from any thread.
class WallClock {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, Duration>;

    static TimePoint UtcNow();

    static void UseSystemClock();
    static void UseManualClock(TimePoint start);
    [[nodiscard]] static bool IsManual() { return _manual.load(std::memory_order_acquire); }
    // Moves a manual clock on; the system clock ignores it.
    static void Advance(double seconds);
    static void Advance(Duration duration);

    // Where a headless run starts when nobody sets another instant: 2026-01-01T00:00:00Z.
    static TimePoint DefaultHeadlessStart();
    static TimePoint FromUnixSeconds(std::int64_t seconds);
    static double ToSeconds(Duration duration) { return std::chrono::duration<double>(duration).count(); }
    static Duration FromSeconds(double seconds);

private:
    static inline std::atomic<bool> _manual{false};
    static inline std::atomic<std::int64_t> _manualNanos{0};
};

} // namespace Engine::Async

#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>

namespace Quorin::Common {

// A signed duration in 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

inline TimeSpan FromSeconds(double seconds)
{
    return std::chrono::duration_cast<TimeSpan>(std::chrono::duration<double>(seconds));
}
inline double TotalSeconds(TimeSpan span) { return std::chrono::duration<double>(span).count(); }

// The constant form: [-][d.]hh:mm:ss[.fffffff] ("00:00:05", "1.02:03:04.5000000").
std::string FormatTimeSpan(TimeSpan span);

} // namespace Quorin::Common

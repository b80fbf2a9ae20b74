/*
 * Turns a tick count into text by splitting off the sign, then the fraction, then the days, and
 * leaving the rest as a time of day.
 */
#include "common/TimeSpan.h"

#include <fmt/format.h>

namespace Quorin::Common {

std::string FormatTimeSpan(TimeSpan span)
{
    std::int64_t ticks = span.count();
    std::string text;
    // The most negative tick count has no positive twin; work in unsigned.
    std::uint64_t magnitude = static_cast<std::uint64_t>(ticks);
    if (ticks < 0) {
        text += '-';
        magnitude = 0 - magnitude;
    }
    constexpr std::uint64_t TicksPerSecond = 10'000'000;
    // For 937,845,000,000 ticks the fraction is 5,000,000 and the seconds 93,784: one day and
    // 7,384 seconds, written "1.02:03:04.5000000".
    const std::uint64_t fraction = magnitude % TicksPerSecond;
    std::uint64_t seconds = magnitude / TicksPerSecond;
    const std::uint64_t days = seconds / 86400;
    seconds %= 86400;
    if (days > 0) {
        text += fmt::format("{}.", days);
    }
    text += fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    if (fraction > 0) {
        // Padding to seven digits keeps the place value: 5 ticks print as ".0000005".
        text += fmt::format(".{:07}", fraction);
    }
    return text;
}

} // namespace Quorin::Common

/*
 * Shows by counting that a line below the minimum level is dropped before any formatting is done.
 * Counted raises a number from inside its formatter, the lambda raises another when it builds its
 * text, and LogCapture collects the lines that got through.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Counted {
    // A pointer, so the count reaches the test even if the logger copies the argument.
    int* Formatted;
};

} // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
    auto format(const Counted& value, fmt::format_context& context) const
    {
        // Prints the count after raising it, hence "warned 1" for the first line that is really
        // formatted.
        return fmt::formatter<int>::format(++*value.Formatted, context);
    }
};

namespace {

using Engine::Core::Log;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;

// A line below the minimum level costs nothing: its arguments are not formatted and a lazily made
// message is not made.
TEST(LogTest, LinesBelowTheMinimumAreNeverFormatted)
{
    LogCapture capture;
    int formatted = 0;
    int made = 0;
    const auto make = [&made] {
        ++made;
        return std::string("made");
    };
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("{}", Counted{&formatted});
    Log::Info(make);
    EXPECT_EQ(formatted, 0);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(capture.Entries().empty());

    Log::Warning("warned {}", Counted{&formatted});
    EXPECT_EQ(formatted, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "warned 1"));

    Log::SetMinimumLevel(LogLevel::Info);
    Log::Info(make);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "made"));
}

} // namespace

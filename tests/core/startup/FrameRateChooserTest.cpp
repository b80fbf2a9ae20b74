/*
 * Pins the choice between 30 and 60 frames a second from the memory size and the system string.
 */
#include "core/FrameRateChooser.h"

#include <gtest/gtest.h>

namespace {

using Orv::Core::FrameRateChooser;

TEST(FrameRateChooserTest, MemoryFirstThenTheSystemLevel)
{
    struct Case {
        std::int64_t Memory;
        const char* System;
        int Expected;
    };
    // 2099 gives 30 on API 33, while 2100 leaves the choice to the API level: 28 gives 30, 29
    // gives 60. Without a readable level it is 60.
    const Case cases[] = {
        {2099, "Android OS 13 / API-33 (TQ3A)", 30},  {2100, "Android OS 9 / API-28 (PQ3A)", 30},
        {2100, "Android OS 10 / API-29 (QQ3A)", 60},  {4096, "Linux 6.1.0", 60},
        {4096, "Android OS / API-x (Q)", 60},         {4096, "Android OS / API-29x", 60},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameRateChooser::GetFrameRate(c.Memory, c.System), c.Expected) << c.Memory << " " << c.System;
    }
}

} // namespace

#pragma once

#include <cstdint>
#include <string>

namespace Orv::Battle {

// A pile of one resource amount, as particles: each carries Divider, except the last one, which carries
// Remainder when the division left a rest.
struct DropComponent {
    std::int32_t CurrentPileNumber = 0;  // particles still to be collected
    std::int32_t Divider = 0;
    std::int32_t Remainder = 0;
    std::string CollectSoundKey;  // played for each collected particle
};

} // namespace Orv::Battle

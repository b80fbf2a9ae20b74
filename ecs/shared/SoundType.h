#pragma once

#include <cstdint>

namespace Orv::Ecs {

// The interface sounds that the audio system plays by kind.
enum class SoundType : std::uint8_t {
    None = 0,
    Close = 1,
    Buy = 2,
    Click = 3,
    Popup = 4,
    Start = 5,
    Win = 6,
    Lose = 7,
    BuildingUpgrade = 8,
    BuildingDestroy = 9,
};

} // namespace Orv::Ecs

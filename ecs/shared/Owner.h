#pragma once

#include <cstdint>

namespace Orv::Ecs {

// The side an attack, damage, buff or death belongs to.
enum class Owner : std::int32_t {
    None = 0,
    Player = 1,
    Enemy = 2,
    Tower = 3,
};

} // namespace Orv::Ecs

#pragma once

#include <cstdint>

namespace Orv::Combat {

// The one axis a turner may turn about.
enum class RotateAxis : std::uint8_t {
    Y = 0,
    X = 1,
    Z = 2,
};

} // namespace Orv::Combat

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orv::Core {

// An image loaded by address for the interface: RGBA pixels, row by row from the top.
struct Sprite {
    std::string Address;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

} // namespace Orv::Core

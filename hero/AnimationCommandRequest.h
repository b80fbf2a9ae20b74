#pragma once

#include <string>

namespace Orv::Hero {

// A timed hit on an entity of its own, fired in the first run after its delay has gone.
struct AnimationCommandRequest {
    std::string Param;
};

} // namespace Orv::Hero

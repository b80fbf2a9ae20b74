#pragma once

#include <string>
#include <vector>

namespace Orv::Combat {

// The buffs the attack resolver casts with each landed attack of this entity.
struct BuffCasterComponent {
    std::vector<std::string> BuffTypes;
};

} // namespace Orv::Combat

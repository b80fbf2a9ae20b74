#pragma once

#include <string>

namespace Orv::Combat {

// On an attacker: the address of its hit effect and the key of its hit sound (empty: none).
struct HitEffectComponent {
    std::string Effect;
    std::string SoundId;
};

} // namespace Orv::Combat

#pragma once

#include "core/config/EffectsConfig.h"

#include <string>

namespace Orv::Combat {

// On an attack entity: the hit effect (and sound) its hits play in place of the default one; empty fields
// mean the default. A perk may set it for the hits of the current attack.
struct HitEffectComponent {
    Orv::Core::EffectType Effect = Orv::Core::EffectType::None;
    std::string SoundId;
};

} // namespace Orv::Combat

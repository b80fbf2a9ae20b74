#pragma once

#include "core/config/EffectsConfig.h"

namespace Orv::Combat {

// On an entity that shows a particle effect when it is healed.
struct OnHealingEffectComponent {
    Orv::Core::EffectType Type = Orv::Core::EffectType::None;
};

} // namespace Orv::Combat

#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// Critical hits against the holder are this many times as likely.
struct CritDebuffComponent : Orv::Ecs::IBuffComponent {
    float CritChanceMult = 0.0f;
};

} // namespace Orv::Combat

#pragma once

#include "combat/BuffIdList.h"

namespace Orv::Combat {

// The buffs the attack resolver casts with each landed attack of this entity.
struct BuffCasterComponent {
    BuffIdList BuffTypes;
};

} // namespace Orv::Combat

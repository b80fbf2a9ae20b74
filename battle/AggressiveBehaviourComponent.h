#pragma once

#include "battle/BehaviourValue.h"

namespace Orv::Battle {

// The aggressive behaviour: chase and attack the target.
struct AggressiveBehaviourComponent final : BehaviourValue<AggressiveBehaviourComponent> {};

} // namespace Orv::Battle

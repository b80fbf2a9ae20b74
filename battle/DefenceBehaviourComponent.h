#pragma once

#include "battle/BehaviourValue.h"

namespace Orv::Battle {

// The defence behaviour of an outpost defender.
enum class EDefenceState : int { OutOfDefenceRadius = 0, ReturningToDefence = 1, Defence = 2 };

struct DefenceBehaviourComponent final : BehaviourValue<DefenceBehaviourComponent> {
    EDefenceState State = EDefenceState::OutOfDefenceRadius;
};

} // namespace Orv::Battle

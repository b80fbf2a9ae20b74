#pragma once

#include "battle/BehaviourValue.h"

namespace Orv::Battle {

// The follow-path behaviour of a wave enemy.
enum class EFollowPathState : int { OutOfPath = 0, ReturningToPath = 1, OnPath = 2 };

struct FollowPathBehaviourComponent final : BehaviourValue<FollowPathBehaviourComponent> {
    EFollowPathState State = EFollowPathState::OutOfPath;
};

} // namespace Orv::Battle

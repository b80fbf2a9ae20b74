#pragma once

#include "engine/anim/AnimationClip.h"
#include <limits>
#include <memory>
#include <vector>

namespace Orv::Hero {

// On the hero's basic-attack entity: the combo and where it stands.
struct ComboComponent {
    float MaxTimeBetweenAttacks = 0.0f;
    // One clip per combo step; an entry may be empty.
    std::vector<std::shared_ptr<const Engine::Anim::AnimationClip>> BasicCombo;
    int CurrentComboAttack = 0;
    // Game time of the last start; before the first one, long ago, so that the first attack opens the combo.
    float AttackStartedTime = std::numeric_limits<float>::lowest();
};

} // namespace Orv::Hero

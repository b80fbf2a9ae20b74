#pragma once

#include "engine/anim/AnimationClip.h"
#include <memory>
#include <vector>

namespace Orv::Hero {

// On the hero's basic-attack entity: the combo and where it stands.
struct ComboComponent {
    float MaxTimeBetweenAttacks = 0.0f;
    // One clip per combo step; an entry may be empty.
    std::vector<std::shared_ptr<const Engine::Anim::AnimationClip>> BasicCombo;
    int CurrentComboAttack = 0;
    float AttackStartedTime = 0.0f;
};

} // namespace Orv::Hero

#pragma once

#include "engine/anim/Animator.h"

namespace Orv::Ecs {

// Animator parameter ids shared by the character views.
class AnimatorHelper {
public:
    // The animation id of the ability being played (-1 for none).
    static inline const int AbilityIdHash = Engine::Anim::Animator::StringToHash("Ability_Options");
    static inline const int AbilityHash = Engine::Anim::Animator::StringToHash("Ability");
    static inline const int FlipHash = Engine::Anim::Animator::StringToHash("Flip");
    static inline const int AttackHash = Engine::Anim::Animator::StringToHash("Attack");
    // Whether the character walks.
    static inline const int MovingHash = Engine::Anim::Animator::StringToHash("Moving");
    // The hero's basic-attack combo step, and whether it aims at a target.
    static inline const int ComboHash = Engine::Anim::Animator::StringToHash("Combo");
    static inline const int AimingHash = Engine::Anim::Animator::StringToHash("Aiming");
    // The two parameters of the hero's movement blend: its velocity along its right and forward axes.
    static inline const int SpeedXHash = Engine::Anim::Animator::StringToHash("Speed_X");
    static inline const int SpeedZHash = Engine::Anim::Animator::StringToHash("Speed_Z");
};

} // namespace Orv::Ecs

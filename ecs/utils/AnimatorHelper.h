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
};

} // namespace Orv::Ecs

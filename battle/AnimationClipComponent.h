#pragma once

#include "engine/anim/AnimationClip.h"
#include <memory>

namespace Orv::Battle {

// On an enemy's basic-ability entity: its attack clip, whose events drive the attack.
struct AnimationClipComponent {
    std::shared_ptr<const Engine::Anim::AnimationClip> Clip;
};

} // namespace Orv::Battle

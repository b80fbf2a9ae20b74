#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// The view's animator, for the systems that drive animations.
struct AnimatorComponent {
    Engine::Scene::WeakRef<Engine::Anim::Animator> Animator;
};

} // namespace Orv::Ecs

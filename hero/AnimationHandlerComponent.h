#pragma once

#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

class AnimationEventHandler;

// On the hero: the animation-event handler of its view.
struct AnimationHandlerComponent {
    Engine::Scene::WeakRef<Orv::Hero::AnimationEventHandler> AnimationEventHandler;
};

} // namespace Orv::Hero

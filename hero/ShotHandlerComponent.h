#pragma once

#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

class AnimationShotHandler;

// On the hero: the shot handler of its view (added by the handler when the hero spawns).
struct ShotHandlerComponent {
    Engine::Scene::WeakRef<AnimationShotHandler> Handler;
};

} // namespace Orv::Hero

#pragma once

#include "engine/scene/WeakRef.h"

namespace Orv::Combat {

class EffectEndingHolder;

// On a buff effect entity whose loaded view has a delayed ending part.
struct BuffEndingHolderComponent {
    Engine::Scene::WeakRef<EffectEndingHolder> View;
};

// The ending part of the effect has been switched on.
struct BuffEndingState {};

} // namespace Orv::Combat

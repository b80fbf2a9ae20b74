#pragma once

#include "combat/EffectHolderProvider.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Combat {

// On a hero or enemy whose view carries effect anchors.
struct EffectsHolderComponent {
    Engine::Scene::WeakRef<EffectHolderProvider> Holder;
};

} // namespace Orv::Combat

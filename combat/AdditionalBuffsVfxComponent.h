#pragma once

#include "engine/scene/WeakRef.h"

namespace Orv::Combat {

class AdditionalBuffVfxProvider;

// On an entity whose view shows buffs with objects of its own.
struct AdditionalBuffsVfxComponent {
    Engine::Scene::WeakRef<AdditionalBuffVfxProvider> Provider;
};

} // namespace Orv::Combat

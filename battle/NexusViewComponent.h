#pragma once

#include "battle/NexusView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// The Nexus entity's view, once it has spawned.
struct NexusViewComponent {
    Engine::Scene::WeakRef<NexusView> View;
};

} // namespace Orv::Battle

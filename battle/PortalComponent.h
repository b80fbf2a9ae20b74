#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <string>
#include <vector>

namespace Orv::Battle {

// A portal entity: its id, where its enemies appear (the first node of its path) and the navigation graphs
// of its path's sections, in section order.
struct PortalComponent {
    std::string Id;
    Engine::Scene::WeakRef<Engine::Scene::Transform> SpawnPivot;
    std::vector<std::string> PathGraphIds;
};

} // namespace Orv::Battle

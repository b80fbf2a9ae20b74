/*
 * Links a portal entity to its scene view without owning it.
 */
#pragma once

#include "battle/PortalView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

struct PortalViewComponent {
    Engine::Scene::WeakRef<PortalView> View;
};

} // namespace Orv::Battle

#pragma once

#include "hero/AimingView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// On an ability entity: its aim marker, hidden while not aiming.
struct AimingViewComponent {
    Engine::Scene::WeakRef<AimingView> View;
};

} // namespace Orv::Hero

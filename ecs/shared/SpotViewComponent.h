#pragma once

#include "ecs/shared/SpotView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// Links a spot (or the tower standing on it) to the spot's scene view.
struct SpotViewComponent {
    Engine::Scene::WeakRef<Orv::Ecs::SpotView> SpotView;
};

} // namespace Orv::Ecs

#pragma once

#include "engine/scene/Component.h"

namespace Orv::Ecs {

// The scene view of a building spot; the buildings derive their spot view from it.
class SpotView : public Engine::Scene::Component {};

} // namespace Orv::Ecs

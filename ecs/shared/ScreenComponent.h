#pragma once

#include "ecs/shared/IGameScreen.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// On the entity of each open screen.
struct ScreenComponent {
    Engine::Scene::WeakRef<IGameScreen> View;
};

} // namespace Orv::Ecs

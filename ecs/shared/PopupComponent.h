#pragma once

#include "ecs/shared/IGameScreen.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// The only component of each open popup's entity.
struct PopupComponent {
    Engine::Scene::WeakRef<IGameScreen> View;
};

} // namespace Orv::Ecs

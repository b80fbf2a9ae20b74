#pragma once

#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ui {

// On the battle screen's HUD entity: the screen-space parent of health bars and floating texts.
struct HealthBarContainerComponent {
    Engine::Scene::WeakRef<Engine::Scene::RectTransform> HealthBarContainer;
};

} // namespace Orv::Ui

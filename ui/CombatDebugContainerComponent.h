#pragma once

#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ui {

// On the battle screen's HUD entity: the parent of the combat debug views.
struct CombatDebugContainerComponent {
    Engine::Scene::WeakRef<Engine::Scene::RectTransform> CombatDebugContainer;
};

} // namespace Orv::Ui

#pragma once

#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ui {

// On the battle screen's HUD entity: the parent of notification widgets and outpost capture bars.
struct WidgetContainerComponent {
    Engine::Scene::WeakRef<Engine::Scene::RectTransform> Container;
};

} // namespace Orv::Ui

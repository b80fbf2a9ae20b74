#pragma once

#include "engine/scene/WeakRef.h"
#include "ui/RectUiView.h"

namespace Orv::Ui {

// A world-anchored widget's view; the entity also holds AnchorComponent naming the point it follows.
struct UiComponent {
    Engine::Scene::WeakRef<RectUiView> UiView;
};

} // namespace Orv::Ui

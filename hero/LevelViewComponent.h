#pragma once

#include "hero/ExperienceView.h"

#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// On the experience counter's entity once the hero's experience bar is bound to it: its changes are the
// ones the level-up tests. The bar is held weakly (it belongs to the health bar's view).
struct LevelViewComponent {
    Engine::Scene::WeakRef<ExperienceView> View;
};

} // namespace Orv::Hero

#pragma once

#include "hero/UIAbilityView.h"

#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// On an ability entity: the panel button bound to it.
struct AbilityUIComponent {
    Engine::Scene::WeakRef<UIAbilityView> View;
};

} // namespace Orv::Hero

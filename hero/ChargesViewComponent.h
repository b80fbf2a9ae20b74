#pragma once

#include "ui/AimingButton.h"

#include "engine/scene/WeakRef.h"
#include "engine/ui/Text.h"

namespace Orv::Hero {

// On an ability entity: its button's charge counter and the control whose Enable gates its input.
struct ChargesViewComponent {
    Engine::Scene::WeakRef<Engine::Ui::Text> View;
    Engine::Scene::WeakRef<Orv::Ui::AimingButton> Button;
};

} // namespace Orv::Hero

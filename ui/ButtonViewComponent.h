#pragma once

#include "engine/scene/WeakRef.h"
#include "ui/ButtonView.h"

namespace Orv::Ui {

// Carries a button view for the system that drives that button (the hero's teleport button).
struct ButtonViewComponent {
    Engine::Scene::WeakRef<ButtonView> View;
};

} // namespace Orv::Ui

#pragma once

#include "core/config/UiConfig.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ui {

// Request entity for one floating damage number, made by the damage application; the same entity holds
// TargetComponent naming the damaged entity. Reference points into the floating-text configuration, which
// outlives every world.
struct FloatingTextRequest {
    float Value = 0.0f;
    const Orv::Core::FloatingTextData* Reference = nullptr;
    Engine::Scene::WeakRef<Engine::Scene::Transform> Pivot;
};

} // namespace Orv::Ui

#pragma once

// The guide arrow's records: the arrow entity (made by the hero's spawn) and the tutorial's events that show,
// hide and aim it.

#include "hero/ArrowProvider.h"

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

struct ArrowComponent {};

// The arrow's camera object.
struct ArrowCameraComponent {
    Engine::Scene::WeakRef<ArrowCamera> CameraObj;
};

// On the arrow while it is shown.
struct ArrowActiveStateComponent {};

// What the arrow points at.
struct ArrowTargetComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> Target;
};

// Show (true) or hide (false) every arrow.
struct SetArrowVisibleEvent {
    static constexpr bool IsEventData = true;
    bool Active = false;
};

// Gives every shown arrow this target.
struct SetArrowTargetEvent {
    static constexpr bool IsEventData = true;
    Engine::Scene::WeakRef<Engine::Scene::Transform> Target;
};

} // namespace Orv::Hero

#pragma once

#include "combat/RotateAxis.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Combat {

// On a view template: the transform that turns and its axis. The hero's and the towers' spawners copy both
// into the entity's DirectionLookComponent and take the speed from their own configuration.
class DirectionLookProvider : public Engine::Scene::Component {
public:
    Engine::Scene::WeakRef<Engine::Scene::Transform> RotationPivot;
    RotateAxis Axis = RotateAxis::Y;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Combat

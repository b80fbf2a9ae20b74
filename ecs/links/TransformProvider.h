#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// Names the transform that stands for the entity when it is not the view's own (a tower's firing point).
class TransformProvider : public Engine::Scene::Component {
public:
    Engine::Scene::WeakRef<Engine::Scene::Transform> transform;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Ecs

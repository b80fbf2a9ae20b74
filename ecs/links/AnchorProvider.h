#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// On a view: the point above which the entity's world-anchored interface is shown (AnchorComponent).
class AnchorProvider : public Engine::Scene::Component {
public:
    Engine::Scene::WeakRef<Engine::Scene::Transform> Anchor;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Ecs

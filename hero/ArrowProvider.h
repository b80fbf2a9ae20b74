#pragma once

#include "ecs/links/EntityReference.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// On the root of the hero's view: the guide arrow's view and the distance to its target below which it hides.
class ArrowProvider : public Engine::Scene::Component {
public:
    float HideDistance = 4.5f;
    Engine::Scene::WeakRef<Orv::Ecs::EntityReference> Arrow;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

// Marks the camera object that belongs to the guide arrow.
class ArrowCamera : public Engine::Scene::Component {
public:
    void Fields(Engine::Serialize::FieldVisitor&) override {}
};

} // namespace Orv::Hero

#pragma once

#include "hero/TeleportationParticleComponent.h"

#include "ecs/links/IComponentProvider.h"
#include "engine/scene/Component.h"

namespace Orv::Hero {

// On the hero's view: gives the hero its recall effect and the view parts the recall hides.
class TeleportationParticleProvider : public Engine::Scene::Component, public Orv::Ecs::IComponentProvider {
public:
    TeleportationParticleComponent Component;

    void AddComponent(std::int32_t entity, Engine::Ecs::World* world) override;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Hero

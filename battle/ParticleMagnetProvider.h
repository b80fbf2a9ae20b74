#pragma once

#include "battle/ParticleMagnetComponent.h"
#include "ecs/links/IComponentProvider.h"
#include "engine/scene/Component.h"

namespace Orv::Battle {

// On the hero's view: gives the hero its magnet, the configured force field of the view.
class ParticleMagnetProvider : public Engine::Scene::Component, public Orv::Ecs::IComponentProvider {
public:
    ParticleMagnetComponent Component;

    void AddComponent(std::int32_t entity, Engine::Ecs::World* world) override;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Battle

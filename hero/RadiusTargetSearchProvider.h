#pragma once

#include "ecs/links/IComponentProvider.h"
#include "engine/scene/Component.h"

namespace Orv::Hero {

// On the hero's view: its target search is by radius (the closest candidate in range).
class RadiusTargetSearchProvider : public Engine::Scene::Component, public Orv::Ecs::IComponentProvider {
public:
    void AddComponent(std::int32_t entity, Engine::Ecs::World* world) override;
    void Fields(Engine::Serialize::FieldVisitor&) override {}
};

} // namespace Orv::Hero

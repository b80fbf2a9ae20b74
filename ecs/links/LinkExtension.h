#pragma once

#include "ecs/links/EntityReference.h"
#include "engine/ecs/PackedEntity.h"
#include "engine/ecs/World.h"
#include "engine/scene/Transform.h"

namespace Orv::Ecs {

// The two-way link between an entity and the scene object that shows it.
class LinkExtension {
public:
    // The view learns its entity; the entity's ViewComponent and TransformComponent are set to the view
    // (added when missing, overwritten when present).
    static void LinkEntityAndProvider(Engine::Ecs::World* world, std::int32_t entity, EntityReference& view);
    // The view of a live entity whose view object still exists; else null.
    [[nodiscard]] static EntityReference* GetView(Engine::Ecs::World* world, const Engine::Ecs::PackedEntity& entity);
    static Engine::Scene::Transform* GetViewEntityTransform(Engine::Ecs::World* world,
                                                            const Engine::Ecs::PackedEntity& entity);
    static bool TryGetViewEntityTransform(const Engine::Ecs::PackedEntity& entity, Engine::Ecs::World* world,
                                          Engine::Scene::Transform*& transform);
};

} // namespace Orv::Ecs

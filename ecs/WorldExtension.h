#pragma once

#include "ecs/pools/ISceneObjectPool.h"
#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"
#include "engine/ecs/World.h"


namespace Engine::Scene {
class Component;
class Transform;
}

namespace Orv::Ecs {

// Small world helpers shared by every area; each takes the world first. They keep no state.
class WorldExtension {
public:
    // Sends OnDeathEvent to the entity where it was last seen: its logical position, else its transform,
    // else its view, else the origin.
    static void SendOnDeathEvent(Engine::Ecs::World* world, std::int32_t entity, Owner owner);
    // A timer: an entity holding only DelayComponent{delay}, alive exactly while the delay runs.
    static Engine::Ecs::PackedEntity CreateDelayEntity(Engine::Ecs::World* world, float delay);
    // Marks the entity's view as pooled, so a release request gives it back; the entity must not be
    // registered yet.
    // The entity's AnchorComponent.WorldAnchor, or null when it holds none.
    static Engine::Scene::Transform* GetAnchor(Engine::Ecs::World* world, std::int32_t entity);
    static void RegisterPool(Engine::Ecs::World* world, std::int32_t entity, Engine::Scene::Component& view,
                             ISceneObjectPool& pool);
};

} // namespace Orv::Ecs

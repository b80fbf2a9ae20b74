#pragma once

#include "ecs/pools/ISceneObjectPool.h"
#include "ecs/shared/IBuffComponent.h"
#include "ecs/shared/Owner.h"
#include "ecs/shared/SpotView.h"
#include "engine/ecs/ComponentType.h"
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
    // The entity's AnchorComponent.WorldAnchor, or null when it holds none.
    [[nodiscard]] static Engine::Scene::Transform* GetAnchor(Engine::Ecs::World* world, std::int32_t entity);
    // Marks the entity's view as pooled, so a release request gives it back; the entity must not be
    // registered yet.
    static void RegisterPool(Engine::Ecs::World* world, std::int32_t entity, Engine::Scene::Component& view,
                             ISceneObjectPool& pool);

    // The first entity (in filter order) of a spot with a view and that id, tower or not; -1 when none.
    [[nodiscard]] static std::int32_t GetSpotEntity(Engine::Ecs::World* world, int id);
    // The view of the spot with that id, skipping towers; null when there is none or its view is gone.
    [[nodiscard]] static SpotView* GetSpotView(Engine::Ecs::World* world, int id);
    // The entity's component of that runtime type, seen as a buff component: false and null when the
    // entity holds none (or the world never stored the type). A held component of a type that is not
    // registered with BuffComponentTypes raises std::logic_error. The view stays valid until that store
    // changes.
    static bool GetBuffComponent(std::int32_t entity, Engine::Ecs::World* world, Engine::Ecs::ComponentType type,
                                 const IBuffComponent*& buff);

    // Asks every open screen to close; views already destroyed are skipped.
    static void HideCurrentScreen(Engine::Ecs::World* world);
    // Asks every open popup to close; views already destroyed are skipped.
    static void HideCurrentPopup(Engine::Ecs::World* world);
};

} // namespace Orv::Ecs

/*
 * Gives game code stateless shortcuts over the component stores, from death events and timers to
 * spot lookup, buff access and closing views. A null world raises an exception, while a missing
 * component or spot leads to a null, -1 or false result. Scene objects are reached through
 * references that can be empty, so they are tested before they are dereferenced here.
 */
#include "ecs/WorldExtension.h"

#include "ecs/EcsExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/pools/SceneObjectPoolComponent.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/BuffComponentTypes.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/shared/PopupComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/ScreenComponent.h"
#include "ecs/shared/SpotComponent.h"
#include "ecs/shared/SpotViewComponent.h"
#include "ecs/shared/TowerComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/core/Assert.h"
#include "engine/scene/GameObject.h"

#include <stdexcept>
#include <string>

namespace Orv::Ecs {

void WorldExtension::SendOnDeathEvent(Engine::Ecs::World* world, std::int32_t entity, Owner owner)
{
    EcsExtensions::RequireWorld(world);
    // The sources are read from weakest to strongest, each overwriting the one before, so the
    // order of the three blocks is the priority. An entity whose view stands at x = 1 and whose
    // logical position is x = 2 reports 2.
    glm::vec3 position(0.0f);
    if (const auto* view = world->GetStore<ViewComponent>().TryGet(entity)) {
        // The component can outlive the scene object it refers to; an empty reference leaves the
        // position found so far.
        if (auto* reference = view->View.Get()) {
            position = reference->GetTransform().Position();
        }
    }
    if (const auto* transform = world->GetStore<TransformComponent>().TryGet(entity)) {
        if (auto* target = transform->Transform.Get()) {
            position = target->Position();
        }
    }
    if (const auto* logical = world->GetStore<PositionComponent>().TryGet(entity)) {
        position = logical->Position;
    }
    // The send is dropped when the entity already holds an OnDeathEvent.
    EcsExtensions::SendEvent(world, OnDeathEvent{position, owner}, world->Pack(entity));
}

Engine::Ecs::PackedEntity WorldExtension::CreateDelayEntity(Engine::Ecs::World* world, float delay)
{
    EcsExtensions::RequireWorld(world);
    const std::int32_t entity = world->NewEntity();
    EcsExtensions::AddComponent<DelayComponent>(entity, world).TimeLeft = delay;
    // Packed so that the holder can test later whether the timer entity is still alive; a bare id
    // could not tell.
    return world->Pack(entity);
}

Engine::Scene::Transform* WorldExtension::GetAnchor(Engine::Ecs::World* world, std::int32_t entity)
{
    EcsExtensions::RequireWorld(world);
    const auto* anchor = world->GetStore<AnchorComponent>().TryGet(entity);
    return anchor != nullptr ? anchor->WorldAnchor.Get() : nullptr;
}

void WorldExtension::RegisterPool(Engine::Ecs::World* world, std::int32_t entity, Engine::Scene::Component& view,
                                  ISceneObjectPool& pool)
{
    ORV_ASSERT(!EcsExtensions::Has<SceneObjectPoolComponent>(entity, world),
               "WorldExtension::RegisterPool: the entity must not be registered yet");
    auto& pooled = EcsExtensions::AddComponent<SceneObjectPoolComponent>(entity, world);
    pooled.Provider.Reset(&view);
    pooled.Pool = SceneObjectPoolRef(pool);
}

std::int32_t WorldExtension::GetSpotEntity(Engine::Ecs::World* world, int id)
{
    EcsExtensions::RequireWorld(world);
    auto& spots = world->GetStore<SpotComponent>();
    // The filter asks for the view component but not for a live view, so the entity returned here
    // may still have an empty view reference.
    for (const std::int32_t entity : world->GetFilter<Engine::Ecs::Include<SpotComponent, SpotViewComponent>>()) {
        if (spots.Get(entity).Id == id) {
            return entity;
        }
    }
    // Not a valid entity id: callers must test for it before any store access, which is unchecked.
    return -1;
}

SpotView* WorldExtension::GetSpotView(Engine::Ecs::World* world, int id)
{
    EcsExtensions::RequireWorld(world);
    auto& spots = world->GetStore<SpotComponent>();
    auto& views = world->GetStore<SpotViewComponent>();
    for (const std::int32_t entity :
         world->GetFilter<Engine::Ecs::Include<SpotComponent>, Engine::Ecs::Exclude<TowerComponent>>()) {
        if (spots.Get(entity).Id == id) {
            // A spot without a view has none to give, as a destroyed one has not.
            const auto* view = views.TryGet(entity);
            // The first match ends the search even when its view is gone; a later spot with the
            // same id is not tried.
            return view != nullptr ? view->SpotView.Get() : nullptr;
        }
    }
    return nullptr;
}

bool WorldExtension::GetBuffComponent(std::int32_t entity, Engine::Ecs::World* world, Engine::Ecs::ComponentType type,
                                      const IBuffComponent*& buff)
{
    EcsExtensions::RequireWorld(world);
    // Cleared first, so the caller never keeps an old pointer when the result is false or the call
    // throws.
    buff = nullptr;
    const auto* store = world->FindStore(type);
    const void* value = store != nullptr ? store->Find(entity) : nullptr;
    if (value == nullptr) {
        return false;
    }
    // Looked up only after the component was found, so an unregistered type goes unnoticed until
    // an entity holds it.
    const auto viewer = BuffComponentTypes::Find(type);
    if (viewer == nullptr) {
        throw std::logic_error("[Buff component]: " + std::string(type.FullName()) + " is not a buff component");
    }
    // The store hands out an untyped pointer; only the function registered for this type can turn
    // it into the interface.
    buff = viewer(value);
    return true;
}

void WorldExtension::HideCurrentScreen(Engine::Ecs::World* world)
{
    EcsExtensions::RequireWorld(world);
    auto& screens = world->GetStore<ScreenComponent>();
    for (const std::int32_t entity : world->GetFilter<Engine::Ecs::Include<ScreenComponent>>()) {
        // Only the view is told to close; this loop leaves the entity and its component in place.
        if (auto* view = screens.Get(entity).View.Get()) {
            view->Close();
        }
    }
}

void WorldExtension::HideCurrentPopup(Engine::Ecs::World* world)
{
    EcsExtensions::RequireWorld(world);
    auto& popups = world->GetStore<PopupComponent>();
    for (const std::int32_t entity : world->GetFilter<Engine::Ecs::Include<PopupComponent>>()) {
        if (auto* view = popups.Get(entity).View.Get()) {
            view->Close();
        }
    }
}

} // namespace Orv::Ecs

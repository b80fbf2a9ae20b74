/*
 * Ties an entity to its view in both directions and finds the view again from a packed entity. The
 * transform lookups both go through GetView, so they share its tests for a dead entity and a lost
 * view.
 */
#include "ecs/links/LinkExtension.h"

#include "ecs/EcsExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "engine/scene/GameObject.h"

namespace Orv::Ecs {

void LinkExtension::LinkEntityAndProvider(Engine::Ecs::World* world, std::int32_t entity, EntityReference& view)
{
    EcsExtensions::RequireWorld(world);
    // Stored packed rather than as a bare id, so a reader can tell later whether the entity still
    // lives.
    view.Entity = world->Pack(entity);
    EcsExtensions::GetOrAddComponent<ViewComponent>(entity, world).View.Reset(&view);
    EcsExtensions::GetOrAddComponent<TransformComponent>(entity, world).Transform.Reset(&view.GetTransform());
}

EntityReference* LinkExtension::GetView(Engine::Ecs::World* world, const Engine::Ecs::PackedEntity& entity)
{
    std::int32_t id = 0;
    if (!entity.Unpack(world, id)) {
        return nullptr;
    }
    auto* view = world->GetStore<ViewComponent>().TryGet(id);
    if (view == nullptr) {
        return nullptr;
    }
    EntityReference* reference = view->View.Get();
    // A view already marked for destruction counts as gone even while its reference still
    // resolves.
    if (reference == nullptr || reference->GetGameObject().IsDestroyPending()) {
        return nullptr;
    }
    return reference;
}

Engine::Scene::Transform* LinkExtension::GetViewEntityTransform(Engine::Ecs::World* world,
                                                                const Engine::Ecs::PackedEntity& entity)
{
    EntityReference* view = GetView(world, entity);
    return view != nullptr ? &view->GetTransform() : nullptr;
}

bool LinkExtension::TryGetViewEntityTransform(const Engine::Ecs::PackedEntity& entity, Engine::Ecs::World* world,
                                              Engine::Scene::Transform*& transform)
{
    // The output is written in either case: on failure it becomes null and does not keep the
    // caller's earlier value.
    transform = GetViewEntityTransform(world, entity);
    return transform != nullptr;
}

} // namespace Orv::Ecs

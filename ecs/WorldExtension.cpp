#include "ecs/WorldExtension.h"

#include "ecs/EcsExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/pools/SceneObjectPoolComponent.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/scene/GameObject.h"

namespace Orv::Ecs {

void WorldExtension::SendOnDeathEvent(Engine::Ecs::World* world, std::int32_t entity, Owner owner)
{
    EcsExtensions::RequireWorld(world);
    glm::vec3 position(0.0f);
    if (const auto* view = world->GetStore<ViewComponent>().TryGet(entity)) {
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
    EcsExtensions::SendEvent(world, OnDeathEvent{position, owner}, world->Pack(entity));
}

Engine::Ecs::PackedEntity WorldExtension::CreateDelayEntity(Engine::Ecs::World* world, float delay)
{
    EcsExtensions::RequireWorld(world);
    const std::int32_t entity = world->NewEntity();
    EcsExtensions::AddComponent<DelayComponent>(entity, world).TimeLeft = delay;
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
    auto& pooled = EcsExtensions::AddComponent<SceneObjectPoolComponent>(entity, world);
    pooled.Provider.Reset(&view);
    pooled.Pool = &pool;
}

} // namespace Orv::Ecs

/*
 * Each run walks the entities that have a DisposeRequest and no AiBehaviourComponent, passes over
 * those whose timer entity still lives, and removes the rest along with their game objects.
 */
#include "ecs/links/EntityDisposeSystem.h"

#include "ecs/links/DisposeRequest.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "engine/scene/GameObject.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void EntityDisposeSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _disposeFilter = &_world->GetFilter<Include<DisposeRequest>, Exclude<AiBehaviourComponent>>(512);
}

void EntityDisposeSystem::Run(SystemGroup&)
{
    auto& requests = _world->GetStore<DisposeRequest>();
    auto& transforms = _world->GetStore<TransformComponent>();
    for (const std::int32_t entity : *_disposeFilter) {
        // Each request waits for its own timer, whatever the others do.
        if (requests.Get(entity).DelayEntity.IsAlive(_world)) {
            continue;
        }
        // Either the component or the transform behind it may be gone; the entity is then deleted
        // alone. The reference lives in the entity's component, so it is read before the deletion.
        if (const auto* transform = transforms.TryGet(entity)) {
            if (auto* target = transform->Transform.Get()) {
                Engine::Scene::GameObject::Destroy(target->GetGameObject());
            }
        }
        _world->DeleteEntity(entity);
    }
}

} // namespace Orv::Ecs

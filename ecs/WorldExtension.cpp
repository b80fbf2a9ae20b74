#include "ecs/WorldExtension.h"

#include "ecs/EcsExtensions.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/time/DelayComponent.h"

namespace Orv::Ecs {

void WorldExtension::SendOnDeathEvent(Engine::Ecs::World* world, std::int32_t entity, Owner owner)
{
    EcsExtensions::RequireWorld(world);
    glm::vec3 position(0.0f);
    if (EcsExtensions::Has<PositionComponent>(entity, world)) {
        position = EcsExtensions::GetComponent<PositionComponent>(entity, world).Position;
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

} // namespace Orv::Ecs

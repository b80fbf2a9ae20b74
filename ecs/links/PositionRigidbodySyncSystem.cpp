/*
 * Each run passes the logical position of every entity that has both a position and a body to its
 * rigidbody, through MovePosition. Data flows one way: the position component is not changed here.
 */
#include "ecs/links/PositionRigidbodySyncSystem.h"

#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/RigidbodyComponent.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void PositionRigidbodySyncSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _filter = &_world->GetFilter<Include<PositionComponent, RigidbodyComponent>>(512);
}

void PositionRigidbodySyncSystem::Run(SystemGroup&)
{
    _filter->Each<PositionComponent, RigidbodyComponent>(
        [](std::int32_t, PositionComponent& position, RigidbodyComponent& body) {
            // The body may be gone while its component remains.
            if (auto* rigidbody = body.Rigidbody.Get()) {
                rigidbody->MovePosition(position.Position);
            }
        });
}

} // namespace Orv::Ecs

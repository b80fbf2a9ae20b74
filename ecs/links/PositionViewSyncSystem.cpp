/*
 * Each run writes the logical position of entities with a view straight to the view's transform,
 * skipping views that no longer exist.
 */
#include "ecs/links/PositionViewSyncSystem.h"

#include "ecs/links/ViewComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "engine/scene/Transform.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void PositionViewSyncSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // Entities with a RigidbodyComponent are left out, so their view's transform is not set here
    // as well.
    _filter = &_world->GetFilter<Include<PositionComponent, ViewComponent>, Exclude<RigidbodyComponent>>(512);
}

void PositionViewSyncSystem::Run(SystemGroup&)
{
    _filter->Each<PositionComponent, ViewComponent>(
        [](std::int32_t, PositionComponent& position, ViewComponent& view) {
            if (auto* reference = view.View.Get()) {
                reference->GetTransform().SetPosition(position.Position);
            }
        });
}

} // namespace Orv::Ecs

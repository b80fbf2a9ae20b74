/*
 * Walks the linked entities in two passes, the dead first and then those marked for disposal. A
 * link removed in the first pass takes its entity out of the second filter, so one that is both
 * dead and disposed asks for a single release.
 */
#include "combat/HealthBarCleanUpSystem.h"

#include "combat/HealthViewLinkComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/DeadComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void HealthBarCleanUpSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _healthBarDeadFilter = &_world->GetFilter<Include<HealthViewLinkComponent, Orv::Ecs::DeadComponent>>(64);
    _healthBarDisposeFilter = &_world->GetFilter<Include<HealthViewLinkComponent, Orv::Ecs::DisposeRequest>>(64);
}

void HealthBarCleanUpSystem::Run(SystemGroup&)
{
    DeleteHealthBarEntity(*_healthBarDeadFilter);
    DeleteHealthBarEntity(*_healthBarDisposeFilter);
}

void HealthBarCleanUpSystem::DeleteHealthBarEntity(Filter& filter)
{
    auto& links = _world->GetStore<HealthViewLinkComponent>();
    for (const std::int32_t entity : filter) {
        std::int32_t bar = 0;
        if (links.Get(entity).UiEntity.Unpack(_world, bar)) {
            // The bar leaves its anchor and goes back to its pool; its UI entity goes with the release.
            if (auto* anchor = _world->GetStore<Orv::Ecs::AnchorComponent>().TryGet(bar)) {
                anchor->WorldAnchor.Reset(nullptr);
            }
            // The request sits on an entity of its own and names the bar; the bar's entity is not
            // deleted here.
            _world->GetStore<Orv::Ecs::ReleaseToPoolRequest>().Add(_world->NewEntity()).Target = _world->Pack(bar);
        }
        // Removed even when the bar is already gone; otherwise the entity would match the filter
        // again on the next run.
        links.Remove(entity);
    }
}

} // namespace Orv::Combat

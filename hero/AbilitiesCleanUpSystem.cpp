/*
 * Finds holders of a basic-attack link that are dead or marked for disposal, deletes the linked
 * ability entity and then removes the link. Init fetches the two filters that Run reads on each
 * pass.
 */
#include "hero/AbilitiesCleanUpSystem.h"

#include "combat/BasicAbilityLinkComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/ecs/World.h"

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Combat::BasicAbilityLinkComponent;

void AbilitiesCleanUpSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _dead = &_world->GetFilter<Include<BasicAbilityLinkComponent, Orv::Ecs::DeadComponent>>();
    _disposed = &_world->GetFilter<Include<BasicAbilityLinkComponent, Orv::Ecs::DisposeRequest>>();
}

void AbilitiesCleanUpSystem::Run(SystemGroup&)
{
    // The ids are gathered before anything is changed, because removing a link takes its holder
    // out of the filters being walked.
    _holders.clear();
    for (const std::int32_t holder : *_dead) {
        _holders.push_back(holder);
    }
    for (const std::int32_t holder : *_disposed) {
        _holders.push_back(holder);
    }
    auto& links = _world->GetStore<BasicAbilityLinkComponent>();
    for (const std::int32_t holder : _holders) {
        // Dead and disposed in one run: served once.
        if (!links.Has(holder)) {
            continue;
        }
        std::int32_t ability = NoEntity;
        // The ability may already be gone; then unpacking fails and only the link is dropped.
        if (links.Get(holder).AbilityEntity.Unpack(_world, ability)) {
            _world->DeleteEntity(ability);
        }
        links.Remove(holder);
    }
}

} // namespace Orv::Hero

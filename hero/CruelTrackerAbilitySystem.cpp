/*
 * Turns each use into two results on the spot: a fresh reload on the ability entity and one buff
 * event aimed at its owner. It keeps no state between runs, and a use whose owner can't be found
 * yields neither.
 */
#include "hero/CruelTrackerAbilitySystem.h"

#include "hero/AbilityComponent.h"
#include "hero/AbilityKindComponents.h"
#include "hero/AbilityUse.h"
#include "hero/UseAbilityEvent.h"

#include "combat/BuffCasterComponent.h"
#include "combat/CastBuffEvent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/time/ReloadTimeComponent.h"
#include "ecs/time/ReloadingComponent.h"

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void CruelTrackerAbilitySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _uses = &_world->GetFilter<Include<UseAbilityEvent, CruelTrackerAbilityComponent, AbilityComponent>>();
}

void CruelTrackerAbilitySystem::Run(SystemGroup&)
{
    // Nothing here adds or removes the filter's components, so it is walked directly; the events are sent
    // through carriers.
    for (const std::int32_t ability : *_uses) {
        std::int32_t owner = NoEntity;
        if (!AbilityUse::TryGetOwner(_world, ability, owner)) {
            continue;
        }
        const auto* reloadTime = _world->GetStore<Orv::Ecs::ReloadTimeComponent>().TryGet(ability);
        const float time = reloadTime != nullptr ? reloadTime->ReloadTime : 0.0f;
        // This overwrites a reload that is still running: with a reload time of 8 and 3 left, both
        // values go back to 8. Without a reload time component both are 0.
        EcsExtensions::GetOrAddComponent<Orv::Ecs::ReloadingComponent>(ability, _world) = {time, time};
        const auto* caster = _world->GetStore<Orv::Combat::BuffCasterComponent>().TryGet(ability);
        // The event goes out even when the ability has no buff caster; its buff list is then
        // empty.
        EcsExtensions::SendEvent(_world, Orv::Combat::CastBuffEvent{_world->Pack(ability), _world->Pack(owner),
                                                                    Orv::Ecs::Owner::Player,
                                                                    caster != nullptr ? caster->BuffTypes
                                                                                      : Orv::Combat::BuffIdList{}});
    }
}

} // namespace Orv::Hero

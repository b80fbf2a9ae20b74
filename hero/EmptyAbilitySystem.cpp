/*
 * Answers each use at once, in a single pass and with no follow-up work in later runs. The lock
 * comes before the owner lookup, so an ability without an owner is still locked, while the aiming
 * and the effect are left alone.
 */
#include "hero/EmptyAbilitySystem.h"

#include "hero/AbilityComponent.h"
#include "hero/AbilityKindComponents.h"
#include "hero/AbilityUse.h"
#include "hero/AimingState.h"
#include "hero/UseAbilityEvent.h"

#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/time/DelayComponent.h"
#include "engine/core/Log.h"

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void EmptyAbilitySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _uses = &_world->GetFilter<Include<UseAbilityEvent, EmptyAbilityComponent, AbilityComponent>>();
}

void EmptyAbilitySystem::Run(SystemGroup&)
{
    for (const std::int32_t ability : *_uses) {
        Engine::Core::Log::Info("USE EMPTY ABILITY");
        // A delay already on the ability is overwritten, so the wait starts again at the full
        // LockTime.
        EcsExtensions::GetOrAddComponent<Orv::Ecs::DelayComponent>(ability, _world).TimeLeft = LockTime;
        std::int32_t owner = NoEntity;
        if (!AbilityUse::TryGetOwner(_world, ability, owner)) {
            continue;
        }
        // Aiming ends before the transform is looked up, so a hero without one still leaves it and
        // only the effect is skipped.
        _world->GetStore<AimingState>().Remove(owner);
        if (auto* transform = AbilityUse::TransformOf(_world, owner)) {
            Orv::Core::WorldExtension::PlayParticleEffect(_world, _world->GetStore<EmptyAbilityComponent>().Get(ability).Effect,
                                                          *transform);
        }
    }
}

} // namespace Orv::Hero

/*
 * Each frame Run visits the entities that hold both a trigger event and poison data, resolves the
 * event's target and source, lets DamageSource swap a perk for the hero, and sends one
 * ApplyDamageEvent for each tick it can resolve. The damage is read when the tick is handled, so a
 * change in the dealer's damage shows from its next tick on. Init has to run first, because it
 * sets the world and filter pointers the other methods use unchecked.
 */
#include "combat/PoisonedDebuffSystem.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/DamageDealerComponent.h"
#include "combat/PoisonedDebuffComponent.h"
#include "combat/TriggerOverTimeEvent.h"
#include "ecs/EcsExtensions.h"
#include "engine/core/Log.h"
#include "hero/PlayerComponent.h"
#include "perks/PerkComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void PoisonedDebuffSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _triggerFilter = &_world->GetFilter<Include<TriggerOverTimeEvent, PoisonedDebuffComponent>>(64);
    _playerFilter = &_world->GetFilter<Include<Orv::Hero::PlayerComponent>>(4);
}

bool PoisonedDebuffSystem::DamageSource(std::int32_t source, std::int32_t& result) const
{
    if (!_world->GetStore<Orv::Perks::PerkComponent>().Has(source)) {
        result = source;
        return true;
    }
    // A perk deals the hero's damage; a battle without a hero has nobody's to deal.
    const std::int32_t hero = _playerFilter->First();
    if (!_world->IsEntityAlive(hero)) {
        return false;
    }
    result = hero;
    return true;
}

void PoisonedDebuffSystem::Run(SystemGroup&)
{
    auto& events = _world->GetStore<TriggerOverTimeEvent>();
    auto& poisons = _world->GetStore<PoisonedDebuffComponent>();
    auto& damages = _world->GetStore<DamageDealerComponent>();
    auto& links = _world->GetStore<BasicAbilityLinkComponent>();
    for (const std::int32_t tick : *_triggerFilter) {
        const TriggerOverTimeEvent& event = events.Get(tick);
        std::int32_t target = 0;
        std::int32_t source = 0;
        std::int32_t dealer = 0;
        if (event.Target.Unpack(_world, target) && event.Source.Unpack(_world, source) && DamageSource(source, dealer)) {
            std::int32_t ability = 0;
            const DamageDealerComponent* damage = nullptr;
            // A live link decides alone: if the linked ability has no damage component, the
            // dealer's own is not tried and the error is logged. The dealer's own counts when
            // there is no link or the linked ability is gone.
            if (const auto* link = links.TryGet(dealer); link != nullptr && link->AbilityEntity.Unpack(_world, ability)) {
                damage = damages.TryGet(ability);
            } else {
                damage = damages.TryGet(dealer);
            }
            if (damage != nullptr) {
                // With a Damage of 50 and a share of 0.2, the event carries 10.
                Orv::Ecs::EcsExtensions::SendEvent<ApplyDamageEvent>(
                    _world, ApplyDamageEvent{event.Target, {}, event.Owner, damage->Damage * poisons.Get(tick).SourceDamagePercent});
            } else {
                Engine::Core::Log::Error("Couldn't find DamageDealerComponent for entity '{0}'", dealer);
            }
        }
        // Comes after the share was read above; without its poison data the entity leaves the
        // filter, so a tick cannot deal twice.
        poisons.Remove(tick);
    }
}

} // namespace Orv::Combat

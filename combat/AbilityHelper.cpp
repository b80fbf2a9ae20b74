/*
 * Keeps a basic attack's data on an entity of its own and links it with its owner in both
 * directions. InitBasicAbility creates the pair of links, the lookups follow the owner's link to
 * the ability, and CopyDamageDealerData passes the damage data on to another entity.
 */
#include "combat/AbilityHelper.h"

#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "hero/AbilityComponent.h"

namespace Orv::Combat {

using Engine::Ecs::World;
using Orv::Hero::BasicAbilityComponent;

// Each component is filled in the same statement that adds it, so no reference into a store is
// held across a later Add. The two packed handles let either side find out that the other is gone.
std::int32_t AbilityHelper::InitBasicAbility(World* world, std::int32_t abilityOwnerEntity, int damage,
                                             float abilityDistance)
{
    const std::int32_t ability = world->NewEntity();
    world->GetStore<BasicAbilityComponent>().Add(ability).MaxDistance = abilityDistance;
    world->GetStore<DamageDealerComponent>().Add(ability).Damage = static_cast<float>(damage);
    world->GetStore<Orv::Hero::AbilityComponent>().Add(ability).Owner = world->Pack(abilityOwnerEntity);
    world->GetStore<BasicAbilityLinkComponent>().Add(abilityOwnerEntity).AbilityEntity = world->Pack(ability);
    return ability;
}

bool AbilityHelper::GetBasicAbilityValueByLink(World* world, std::int32_t abilityOwnerEntity,
                                               BasicAbilityComponent& abilityComponent, std::int32_t& abilityEntity)
{
    // Reset first, so a dead link cannot leave the caller's earlier values in place.
    abilityComponent = BasicAbilityComponent{};
    const auto link = world->GetStore<BasicAbilityLinkComponent>().Get(abilityOwnerEntity).AbilityEntity;
    // Taken from the link before the check, so after a false return this id must not be used to
    // read components.
    abilityEntity = link.Id;
    std::int32_t alive = 0;
    if (!link.Unpack(world, alive)) {
        return false;
    }
    // The caller gets a copy; changing it does not change the ability in the store.
    abilityComponent = world->GetStore<BasicAbilityComponent>().Get(alive);
    return true;
}

bool AbilityHelper::GetBasicAbilityValueByLink(World* world, std::int32_t abilityOwnerEntity,
                                               std::int32_t& abilityEntity)
{
    BasicAbilityComponent ignored;
    return GetBasicAbilityValueByLink(world, abilityOwnerEntity, ignored, abilityEntity);
}

bool AbilityHelper::GetBasicAbilityValueByLink(World* world, std::int32_t abilityOwnerEntity,
                                               BasicAbilityComponent& abilityComponent)
{
    std::int32_t ignored = 0;
    return GetBasicAbilityValueByLink(world, abilityOwnerEntity, abilityComponent, ignored);
}

void AbilityHelper::CopyDamageDealerData(World* world, std::int32_t sourceEntity, std::int32_t targetEntity)
{
    // CopyTo adds a copy on the target; the buff id list is copied by value, which reads the same as the
    // source's list since nobody edits one in place.
    world->GetStore<DamageDealerComponent>().CopyTo(sourceEntity, targetEntity);
    // An ability fresh from InitBasicAbility has neither of these two, so they must be added to
    // the source before this call to reach the target.
    world->GetStore<BuffCasterComponent>().CopyTo(sourceEntity, targetEntity);
    world->GetStore<CriticalStrikeDealer>().CopyTo(sourceEntity, targetEntity);
}

} // namespace Orv::Combat

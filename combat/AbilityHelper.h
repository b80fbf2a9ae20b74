#pragma once

#include "hero/BasicAbilityComponent.h"
#include "engine/ecs/World.h"

#include <cstdint>

namespace Orv::Combat {

// The basic-ability entity that the hero and every enemy keep their basic attack's damage and range on.
class AbilityHelper {
public:
    // A new entity with BasicAbilityComponent{abilityDistance}, DamageDealerComponent{damage} and
    // AbilityComponent{owner}, linked from the owner by BasicAbilityLinkComponent (which the owner must not
    // hold yet). Callers add the critical strike and buff data to the returned entity themselves.
    static std::int32_t InitBasicAbility(Engine::Ecs::World* world, std::int32_t abilityOwnerEntity, int damage,
                                         float abilityDistance);

    // The owner must hold BasicAbilityLinkComponent (callers test first). abilityEntity is the link's id
    // whether or not it is alive; abilityComponent is the ability's BasicAbilityComponent when the link is
    // alive, else the default. True only when the link is alive.
    [[nodiscard]] static bool GetBasicAbilityValueByLink(Engine::Ecs::World* world, std::int32_t abilityOwnerEntity,
                                                         Orv::Hero::BasicAbilityComponent& abilityComponent,
                                                         std::int32_t& abilityEntity);
    [[nodiscard]] static bool GetBasicAbilityValueByLink(Engine::Ecs::World* world, std::int32_t abilityOwnerEntity,
                                                         std::int32_t& abilityEntity);
    [[nodiscard]] static bool GetBasicAbilityValueByLink(Engine::Ecs::World* world, std::int32_t abilityOwnerEntity,
                                                         Orv::Hero::BasicAbilityComponent& abilityComponent);

    // Copies each of DamageDealerComponent, BuffCasterComponent and CriticalStrikeDealer that the source holds
    // onto the target (which must not hold it yet). Projectiles, bomb explosions and cone areas get their
    // damage this way when they are made.
    static void CopyDamageDealerData(Engine::Ecs::World* world, std::int32_t sourceEntity, std::int32_t targetEntity);
};

} // namespace Orv::Combat

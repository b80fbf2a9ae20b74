/*
 * Gives an entity the radius attack type; one that already has it is left as it is.
 */
#include "hero/RadiusTargetSearchProvider.h"

#include "combat/RadiusAttackTypeComponent.h"
#include "engine/ecs/World.h"

namespace Orv::Hero {

void RadiusTargetSearchProvider::AddComponent(std::int32_t entity, Engine::Ecs::World* world)
{
    auto& store = world->GetStore<Orv::Combat::RadiusAttackTypeComponent>();
    if (!store.Has(entity)) {
        store.Add(entity);
    }
}

} // namespace Orv::Hero

/*
 * Copies the component set up on the view to the entity, replacing the values of one already
 * there. Fields visits that same Component, so what is set through it is what AddComponent hands
 * out.
 */
#include "hero/TeleportationParticleProvider.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Hero {

void TeleportationParticleProvider::AddComponent(std::int32_t entity, Engine::Ecs::World* world)
{
    auto& store = world->GetStore<TeleportationParticleComponent>();
    (store.Has(entity) ? store.Get(entity) : store.Add(entity)) = Component;
}

void TeleportationParticleProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Particle", Component.Particle);
    visitor("DisableWhenTeleport", Component.DisableWhenTeleport);
}

} // namespace Orv::Hero

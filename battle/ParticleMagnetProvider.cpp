/*
 * Hands the force field set on the hero's view to the hero's entity, and exposes that field for
 * serialization as "ForceField".
 */
#include "battle/ParticleMagnetProvider.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Battle {

void ParticleMagnetProvider::AddComponent(std::int32_t entity, Engine::Ecs::World* world)
{
    world->GetStore<ParticleMagnetComponent>().Add(entity).ForceField = Component.ForceField;
}

void ParticleMagnetProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("ForceField", Component.ForceField);
}

} // namespace Orv::Battle

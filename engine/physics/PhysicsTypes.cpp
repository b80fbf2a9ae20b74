/*
 * Ties each physics component class to a name in the type registry, all from one function that
 * keeps no state.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/TypeRegistry.h"

namespace Engine::Physics {

void RegisterPhysicsTypes()
{
    using Engine::Serialize::TypeRegistry;
    // Each call covers one concrete type, so a new collider shape needs its own line.
    TypeRegistry::RegisterComponent<SphereCollider>("SphereCollider");
    TypeRegistry::RegisterComponent<BoxCollider>("BoxCollider");
    TypeRegistry::RegisterComponent<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::RegisterComponent<Rigidbody>("Rigidbody");
}

} // namespace Engine::Physics

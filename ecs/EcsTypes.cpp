/*
 * Binds six scene component types to the names under which the serializer's type registry knows
 * them.
 */
#include "ecs/EcsTypes.h"

#include "ecs/links/AnchorProvider.h"
#include "ecs/links/AnimatorProvider.h"
#include "ecs/links/CollisionTriggerView.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/TransformProvider.h"
#include "ecs/utils/DebugManager.h"
#include "engine/serialize/TypeRegistry.h"

namespace Orv::Ecs {

void RegisterEcsTypes()
{
    using Engine::Serialize::TypeRegistry;
    // The string is what templates and scenes refer to, so it must stay the same even when the
    // class is renamed.
    TypeRegistry::RegisterComponent<EntityReference>("EntityReference");
    TypeRegistry::RegisterComponent<TransformProvider>("TransformProvider");
    TypeRegistry::RegisterComponent<AnimatorProvider>("AnimatorProvider");
    TypeRegistry::RegisterComponent<AnchorProvider>("AnchorProvider");
    TypeRegistry::RegisterComponent<CollisionTriggerView>("CollisionTriggerView");
    TypeRegistry::RegisterComponent<DebugManager>("DebugManager");
}

} // namespace Orv::Ecs

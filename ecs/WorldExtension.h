#pragma once

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"
#include "engine/ecs/World.h"

namespace Orv::Ecs {

// Small world helpers shared by every area; each takes the world first.
class WorldExtension {
public:
    // Sends OnDeathEvent to the entity, at its logical position when it has one.
    static void SendOnDeathEvent(Engine::Ecs::World* world, std::int32_t entity, Owner owner);
    // A timer: an entity holding only DelayComponent{delay}, alive exactly while the delay runs.
    static Engine::Ecs::PackedEntity CreateDelayEntity(Engine::Ecs::World* world, float delay);
};

} // namespace Orv::Ecs

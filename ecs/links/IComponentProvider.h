#pragma once

#include "engine/ecs/World.h"

namespace Orv::Ecs {

// A part of a view that adds its own component data to the entity the view is spawned for; the spawner
// that links the view calls it on every provider it finds there.
class IComponentProvider {
public:
    virtual ~IComponentProvider() = default;
    virtual void AddComponent(std::int32_t entity, Engine::Ecs::World* world) = 0;
};

} // namespace Orv::Ecs

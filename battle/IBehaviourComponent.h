#pragma once

#include "engine/ecs/ComponentType.h"

#include <cstdint>
#include <memory>

namespace Engine::Ecs {
class World;
}

namespace Orv::Battle {

// A behaviour value held type-erased (the three behaviours implement it). On an entity a behaviour lives as
// an ordinary component of its concrete type, so attaching copies the value and the one held here never
// changes.
class IBehaviourComponent {
public:
    virtual ~IBehaviourComponent() = default;
    virtual std::unique_ptr<IBehaviourComponent> Clone() const = 0;
    // Attaches a copy of this value to the entity, in the store of its own type.
    virtual void AttachTo(Engine::Ecs::World* world, std::int32_t entity) const = 0;
    // The store of its concrete type, where the behaviour swap finds the running value.
    virtual Engine::Ecs::ComponentType StoreType() const = 0;
};

} // namespace Orv::Battle

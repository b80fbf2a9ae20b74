#pragma once

#include "engine/ecs/ComponentType.h"
#include "engine/ecs/World.h"

#include <cstdint>

namespace Orv::Ecs {

// A copy of one sent event, of a type known only at run time. Holders come from a per-world,
// per-type pool and go back to it, so sending events allocates nothing once the pool is warm.
class IEventHolder {
public:
    virtual ~IEventHolder() = default;
    virtual Engine::Ecs::ComponentType Type() const = 0;
    virtual const void* Value() const = 0;
    // Attaches a copy of the value to the entity as a component of the event's own type.
    virtual void AttachTo(Engine::Ecs::World& world, std::int32_t entity) const = 0;
    virtual IEventHolder* Clone() const = 0;
    virtual void Release() = 0;
};

} // namespace Orv::Ecs

#pragma once

namespace Orv::Ecs {

// The common face of the components that buffs add to an entity; runtime-typed code reaches them
// through it once their type is registered with BuffComponentTypes.
class IBuffComponent {
public:
    virtual ~IBuffComponent() = default;
};

} // namespace Orv::Ecs

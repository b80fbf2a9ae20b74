#pragma once

namespace Orv::Combat {

// The common face of the components whose values buffs change.
class IBuffableComponent {
public:
    virtual ~IBuffableComponent() = default;
};

} // namespace Orv::Combat

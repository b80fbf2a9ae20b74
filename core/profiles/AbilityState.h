#pragma once

#include "core/config/State.h"

namespace Orv::Core {

// The level a hero ability has reached in this level.
class AbilityState : public StateWithLevel {
public:
    std::string_view KindName() const override { return "AbilityState"; }
};

} // namespace Orv::Core

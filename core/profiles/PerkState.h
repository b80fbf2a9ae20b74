#pragma once

#include "core/config/State.h"

namespace Orv::Core {

// A perk the player picked in this level, with how often (its level).
class PerkState : public StateWithLevel {
public:
    std::string_view KindName() const override { return "PerkState"; }
};

} // namespace Orv::Core

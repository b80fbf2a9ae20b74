#pragma once

#include "combat/GroupTargetSystem.h"
#include "combat/SquareAttackTypeComponent.h"

namespace Orv::Combat {

// The every-target search: at each re-check the origin's group holds every candidate in range and in sight,
// in filter order, with no limit (see GroupTargetSystem for the group's life).
class SquareTargetSystem final : public GroupTargetSystem<SquareAttackTypeComponent> {
protected:
    void RefreshGroup(std::int32_t originEntity, std::vector<Engine::Ecs::PackedEntity>& targets) override;
};

} // namespace Orv::Combat

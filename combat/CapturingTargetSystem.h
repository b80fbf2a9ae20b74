#pragma once

#include "combat/CapturingAttackTypeComponent.h"
#include "combat/GroupTargetSystem.h"

#include <vector>

namespace Orv::Combat {

// The nearest-few search: at each re-check the origin's group holds up to MultipleTargetComponent.Limit
// candidates in range and in sight, nearest first, equally distant ones in filter order (see
// GroupTargetSystem for the group's life). Every capturing origin must hold MultipleTargetComponent.
class CapturingTargetSystem final : public GroupTargetSystem<CapturingAttackTypeComponent> {
protected:
    void RefreshGroup(std::int32_t originEntity, std::vector<Engine::Ecs::PackedEntity>& targets) override;

private:
    struct Candidate {
        float SqrDistance;
        int Order;
        std::int32_t Entity;
    };
    // Kept between runs so that a steady frame does not allocate.
    std::vector<Candidate> _candidates;
};

} // namespace Orv::Combat

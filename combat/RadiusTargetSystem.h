#pragma once

#include "combat/RadiusAttackTypeComponent.h"
#include "combat/TargetSystem.h"

namespace Orv::Combat {

// The single-target search: an origin without a target (and not control-locked) takes the closest candidate
// (ties go to the one met later in its filter) and starts its re-check timer. At each re-check it switches
// to the then-closest candidate, keeps its target when that is still the closest and still passes the
// candidate test, and drops it when it died or no candidate is left (the next find step picks anew).
class RadiusTargetSystem final : public TargetSystem<RadiusAttackTypeComponent> {
public:
    // The closest candidate of the origin as things stand now, or -1.
    std::int32_t GetClosestTarget(std::int32_t originEntity);

protected:
    void HandleFindTarget() override;
    void HandleTimeCheckTarget() override;

private:
    // An in-range candidate of the current search: its squared distance and its place in the candidate list.
    struct RankedCandidate {
        float SqrDistance;
        std::size_t Index;
    };

    void CheckTarget(std::int32_t originEntity, const CanHasTargetComponent& searcher, float range, TargetComponent& target);
    // The closest candidate of `candidates` seen from `origin` within `range`, or -1.
    std::int32_t ClosestOf(const glm::vec3& origin, Engine::Ecs::Filter& candidates, float range);

    std::vector<RankedCandidate> _inRange;  // keeps its room between searches
};

} // namespace Orv::Combat

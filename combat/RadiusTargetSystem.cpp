#include "combat/RadiusTargetSystem.h"

#include "combat/TargetHelper.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

namespace {

constexpr glm::vec3 EyeOffset{0.0f, 1.0f, 0.0f};

} // namespace

std::int32_t RadiusTargetSystem::GetClosestTarget(std::int32_t originEntity)
{
    glm::vec3 origin;
    Filter* candidates = _world->GetStore<CanHasTargetComponent>().Get(originEntity).TargetFilter;
    if (candidates == nullptr || !OriginPosition(originEntity, origin)) {
        return NoEntity;
    }
    const float range = _world->GetStore<DistanceComponent>().Get(originEntity).Distance;
    float best = range * range;
    std::int32_t result = NoEntity;
    for (const Candidate& candidate : CandidatesOf(*candidates)) {
        const glm::vec3 d = candidate.Position - origin;
        const float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
        // The nearest so far is replaced by one as near or nearer (ties go to the later candidate); only
        // those are cast for sight.
        if (sqr <= best && TargetHelper::IsTargetVisible(origin + EyeOffset, candidate.Position)) {
            best = sqr;
            result = candidate.Entity;
        }
    }
    return result;
}

void RadiusTargetSystem::HandleFindTarget()
{
    auto& targets = _world->GetStore<TargetComponent>();
    for (const std::int32_t origin : *_withoutTargetFilter) {
        if (IsControlLocked(origin)) {
            continue;
        }
        const std::int32_t closest = GetClosestTarget(origin);
        if (closest == NoEntity) {
            continue;
        }
        HandleTargetUpdate(targets.Add(origin), origin, closest);
        AttachTargetCheckDelay(origin);
    }
}

void RadiusTargetSystem::HandleTimeCheckTarget()
{
    for (const std::int32_t origin : *_hasTargetFilter) {
        if (!TimerRanOut(origin)) {
            continue;
        }
        CheckTarget(origin);
        AttachTargetCheckDelay(origin);
    }
}

void RadiusTargetSystem::CheckTarget(std::int32_t originEntity)
{
    auto& targets = _world->GetStore<TargetComponent>();
    std::int32_t current = NoEntity;
    if (!targets.Get(originEntity).Target.Unpack(_world, current)) {
        HandleTargetRemove(originEntity);
        return;
    }
    glm::vec3 origin;
    if (!OriginPosition(originEntity, origin)) {
        // Nothing to measure from: the target is kept.
        return;
    }
    const std::int32_t closest = GetClosestTarget(originEntity);
    if (closest == NoEntity) {
        HandleTargetRemove(originEntity);
        return;
    }
    if (closest != current) {
        HandleTargetUpdate(targets.Get(originEntity), originEntity, closest);
    }
    // Otherwise the current target is the closest candidate, so it has just passed the candidate test again
    // and is kept.
}

} // namespace Orv::Combat

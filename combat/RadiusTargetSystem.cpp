#include "combat/RadiusTargetSystem.h"

#include "combat/TargetHelper.h"
#include "engine/core/Prefetch.h"

#include <algorithm>

namespace Orv::Combat {

using namespace Engine::Ecs;

namespace {

constexpr glm::vec3 EyeOffset{0.0f, 1.0f, 0.0f};

} // namespace

std::int32_t RadiusTargetSystem::GetClosestTarget(std::int32_t originEntity)
{
    // Asked between runs, when things may have moved since the lists were made.
    ForgetCandidates();
    glm::vec3 origin;
    Filter* candidates = _world->GetStore<CanHasTargetComponent>().Get(originEntity).TargetFilter;
    if (candidates == nullptr || !OriginPosition(originEntity, origin)) {
        return NoEntity;
    }
    return ClosestOf(origin, *candidates, _world->GetStore<DistanceComponent>().Get(originEntity).Distance);
}

std::int32_t RadiusTargetSystem::ClosestOf(const glm::vec3& origin, Filter& candidates, float range)
{
    const float limit = range * range;
    const std::vector<Candidate>& members = CandidatesOf(candidates);
    // The answer is the visible candidate in range with the smallest distance, the later one in filter order
    // on a tie. Casting for sight costs far more than measuring, so the candidates are ranked first and cast
    // for nearest first: the first one in sight is the answer, and in the common case it takes one cast.
    _inRange.clear();
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const glm::vec3 d = members[i].Position - origin;
        const float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sqr <= limit) {
            // Pushed in filter order, so `<=` keeps the later one of equals.
            if (!_inRange.empty() && sqr <= _inRange[nearest].SqrDistance) {
                nearest = _inRange.size();
            }
            _inRange.push_back({sqr, i});
        }
    }
    if (_inRange.empty()) {
        return NoEntity;
    }
    const glm::vec3 eye = origin + EyeOffset;
    const RankedCandidate first = _inRange[nearest];
    if (TargetHelper::IsTargetVisible(eye, members[first.Index].Position)) {
        return members[first.Index].Entity;
    }
    // The nearest is hidden: rank the rest (nearest first, the later one first among equals) and cast on.
    _inRange[nearest] = _inRange.back();
    _inRange.pop_back();
    std::sort(_inRange.begin(), _inRange.end(), [](const RankedCandidate& a, const RankedCandidate& b) {
        return a.SqrDistance < b.SqrDistance || (a.SqrDistance == b.SqrDistance && a.Index > b.Index);
    });
    for (const RankedCandidate& ranked : _inRange) {
        if (TargetHelper::IsTargetVisible(eye, members[ranked.Index].Position)) {
            return members[ranked.Index].Entity;
        }
    }
    return NoEntity;
}

void RadiusTargetSystem::HandleFindTarget()
{
    // Bound by memory: the origins' transforms lie apart on the heap. A first pass only asks for them, many
    // at once, so that the search finds them in the cache instead of waiting for each.
    _withoutTargetFilter->Each<Orv::Ecs::TransformComponent>([](std::int32_t, const Orv::Ecs::TransformComponent& transform) {
        Engine::Core::Prefetch(transform.Transform.Get());
    });
    auto& targets = _world->GetStore<TargetComponent>();
    auto& ranges = _world->GetStore<DistanceComponent>();
    _withoutTargetFilter->Each<CanHasTargetComponent, Orv::Ecs::TransformComponent>(
        [&](std::int32_t origin, CanHasTargetComponent& searcher, Orv::Ecs::TransformComponent& transform) {
            if (IsControlLocked(origin)) {
                return;
            }
            const Engine::Scene::Transform* t = transform.Transform.Get();
            if (searcher.TargetFilter == nullptr || t == nullptr) {
                return;
            }
            const std::int32_t closest = ClosestOf(t->Position(), *searcher.TargetFilter, ranges.Get(origin).Distance);
            if (closest == NoEntity) {
                return;
            }
            HandleTargetUpdate(targets.Add(origin), origin, closest);
            AttachTargetCheckDelay(origin);
        });
}

void RadiusTargetSystem::HandleTimeCheckTarget()
{
    // Each re-check reads the origin's components from the walk's slots once. Nothing in a re-check adds or
    // removes a searcher, so `searcher` stays put while the target may be removed.
    _hasTargetFilter->Each<CanHasTargetComponent, DistanceComponent, TargetComponent>(
        [&](std::int32_t origin, CanHasTargetComponent& searcher, const DistanceComponent& range, TargetComponent& target) {
            if (searcher.DelayEntity.IsAlive(_world)) {
                return;
            }
            CheckTarget(origin, searcher, range.Distance, target);
            AttachTargetCheckDelay(origin, searcher);
        });
}

void RadiusTargetSystem::CheckTarget(std::int32_t originEntity, const CanHasTargetComponent& searcher, float range,
                                     TargetComponent& target)
{
    std::int32_t current = NoEntity;
    if (!target.Target.Unpack(_world, current)) {
        HandleTargetRemove(originEntity);
        return;
    }
    glm::vec3 origin;
    if (!OriginPosition(originEntity, origin)) {
        // Nothing to measure from: the target is kept.
        return;
    }
    const std::int32_t closest = searcher.TargetFilter != nullptr ? ClosestOf(origin, *searcher.TargetFilter, range) : NoEntity;
    if (closest == NoEntity) {
        HandleTargetRemove(originEntity);
        return;
    }
    if (closest != current) {
        HandleTargetUpdate(target, originEntity, closest);
    }
    // Otherwise the current target is the closest candidate, so it has just passed the candidate test again
    // and is kept.
}

} // namespace Orv::Combat

#pragma once

#include "combat/BlockTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/ControlLockComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TargetHelper.h"
#include "combat/TargetUpdateEvent.h"
#include "combat/TimeRangeComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/Transform.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Orv::Combat {

// The common frame of the three target searches, one per attack-type tag T. An origin is an entity with
// CanHasTargetComponent, T, a transform and a search range. Each run first gives a target to the origins
// without one (the find step), then re-checks the origins whose re-check timer (CanHasTargetComponent's
// DelayEntity, a timer of TimeRangeComponent seconds; every frame without one) has run out; an origin that
// got its target in the find step is already seen by the re-check of the same run. Dead origins take part in
// neither; control-locked ones are not re-checked; BlockTargetComponent holds an origin's target or group
// as it is: no find step, no re-check, no removal. A change of single target is told to the origin with
// TargetUpdateEvent (seen next frame).
//
// The candidate test: the origin's TargetFilter members with a transform within Distance (inclusive) of the
// origin, in sight from one unit above it. The distance is tested first and the line of sight only for the
// candidates that pass it, which gives the same answers with far fewer casts.
template <typename T>
class TargetSystem : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override
    {
        using namespace Engine::Ecs;
        _world = systems.GetWorld();
        _withoutTargetFilter = &_world->GetFilter<Include<CanHasTargetComponent, T, Orv::Ecs::TransformComponent>,
                                                  Exclude<TargetComponent, BlockTargetComponent, Orv::Ecs::DeadComponent>>();
        _hasTargetFilter = &_world->GetFilter<Include<CanHasTargetComponent, DistanceComponent, T, TargetComponent>,
                                              Exclude<Orv::Ecs::DeadComponent, ControlLockComponent, BlockTargetComponent>>();
    }

    void Run(Engine::Ecs::SystemGroup&) override
    {
        ForgetCandidates();
        HandleFindTarget();
        HandleTimeCheckTarget();
    }

protected:
    virtual void HandleFindTarget() = 0;
    virtual void HandleTimeCheckTarget() = 0;

    bool IsControlLocked(std::int32_t entity) const { return _world->GetStore<ControlLockComponent>().Has(entity); }

    void HandleTargetUpdate(TargetComponent& targetComponent, std::int32_t originEntity, std::int32_t targetEntity)
    {
        targetComponent.Target = _world->Pack(targetEntity);
        Orv::Ecs::EcsExtensions::SendEvent(originEntity, TargetUpdateEvent{}, _world);
    }

    void HandleTargetRemove(std::int32_t originEntity)
    {
        if (_world->GetStore<BlockTargetComponent>().Has(originEntity)) {
            return;
        }
        _world->GetStore<TargetComponent>().Remove(originEntity);
        Orv::Ecs::EcsExtensions::SendEvent(originEntity, TargetUpdateEvent{}, _world);
    }

    void AttachTargetCheckDelay(std::int32_t origin)
    {
        AttachTargetCheckDelay(origin, _world->GetStore<CanHasTargetComponent>().Get(origin));
    }
    // The same with the origin's searcher already at hand.
    void AttachTargetCheckDelay(std::int32_t origin, CanHasTargetComponent& searcher)
    {
        if (const auto* range = _world->GetStore<TimeRangeComponent>().TryGet(origin)) {
            const float seconds = range->TimeRange;
            searcher.DelayEntity = Orv::Ecs::WorldExtension::CreateDelayEntity(_world, seconds);
        }
    }

    bool TimerRanOut(std::int32_t origin) const
    {
        return !_world->GetStore<CanHasTargetComponent>().Get(origin).DelayEntity.IsAlive(_world);
    }

    // The origin's position; false when its transform is missing or destroyed.
    bool OriginPosition(std::int32_t origin, glm::vec3& position) const
    {
        const auto* transform = _world->GetStore<Orv::Ecs::TransformComponent>().TryGet(origin);
        const Engine::Scene::Transform* t = transform != nullptr ? transform->Transform.Get() : nullptr;
        if (t == nullptr) {
            return false;
        }
        position = t->Position();
        return true;
    }

    // A candidate of a filter with its position, as the run found it.
    struct Candidate {
        std::int32_t Entity;
        glm::vec3 Position;
    };

    // The members of `filter` that have a live transform, in filter order, with their positions. Nothing
    // moves while the searches run, so each filter is walked once per run however many origins share it
    // (towers and enemies share one each); the lists keep their room between runs.
    const std::vector<Candidate>& CandidatesOf(Engine::Ecs::Filter& filter)
    {
        for (std::size_t i = 0; i < _candidateCount; ++i) {
            if (_candidateLists[i].Source == &filter) {
                return _candidateLists[i].Members;
            }
        }
        if (_candidateCount == _candidateLists.size()) {
            _candidateLists.emplace_back();
        }
        CandidateList& list = _candidateLists[_candidateCount++];
        list.Source = &filter;
        list.Members.clear();
        auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
        for (const std::int32_t candidate : filter) {
            const auto* transform = transforms.TryGet(candidate);
            if (const Engine::Scene::Transform* t = transform != nullptr ? transform->Transform.Get() : nullptr) {
                list.Members.push_back({candidate, t->Position()});
            }
        }
        return list.Members;
    }

    // Forgets the lists of this run, for a query made between runs, when things may have moved.
    void ForgetCandidates() { _candidateCount = 0; }

    // The candidate test of the searches: within `range` of the origin (inclusive) and in sight from one
    // unit above it; `sqrDistance` is filled either way.
    static bool InRangeAndSight(const glm::vec3& origin, const Candidate& candidate, float range, float& sqrDistance)
    {
        const glm::vec3 d = candidate.Position - origin;
        sqrDistance = d.x * d.x + d.y * d.y + d.z * d.z;
        return sqrDistance <= range * range &&
               TargetHelper::IsTargetVisible(origin + glm::vec3(0.0f, 1.0f, 0.0f), candidate.Position);
    }

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _withoutTargetFilter = nullptr;
    Engine::Ecs::Filter* _hasTargetFilter = nullptr;

private:
    struct CandidateList {
        Engine::Ecs::Filter* Source = nullptr;
        std::vector<Candidate> Members;
    };
    std::vector<CandidateList> _candidateLists;
    std::size_t _candidateCount = 0;
};

} // namespace Orv::Combat

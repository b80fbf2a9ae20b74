#pragma once

#include "combat/AoETargetGroupComponent.h"
#include "combat/TargetGroupOwnerComponent.h"
#include "combat/TargetHelper.h"
#include "combat/TargetSystem.h"

namespace Orv::Combat {

// The frame of the two group searches: an origin without a target, control-locked or not, gets a new
// target-group entity (an empty AoETargetGroupComponent, and TargetGroupOwnerComponent naming the origin)
// as its TargetComponent and starts its re-check timer; no TargetUpdateEvent is sent. At each re-check the
// group's Targets are rewritten by the search (the list is refilled in place, keeping its capacity). A group
// whose origin no longer exists is deleted at the start of the run.
template <typename T>
class GroupTargetSystem : public TargetSystem<T> {
protected:
    void Init(Engine::Ecs::SystemGroup& systems) override
    {
        TargetSystem<T>::Init(systems);
        _groups = &this->_world->template GetFilter<Engine::Ecs::Include<AoETargetGroupComponent, TargetGroupOwnerComponent>>();
    }

    void Run(Engine::Ecs::SystemGroup& systems) override
    {
        DeleteOrphanGroups();
        TargetSystem<T>::Run(systems);
    }

    void HandleFindTarget() override
    {
        auto* world = this->_world;
        auto& targets = world->template GetStore<TargetComponent>();
        for (const std::int32_t origin : *this->_withoutTargetFilter) {
            const std::int32_t group = world->NewEntity();
            world->template GetStore<AoETargetGroupComponent>().Add(group);
            world->template GetStore<TargetGroupOwnerComponent>().Add(group).Owner = world->Pack(origin);
            targets.Add(origin).Target = world->Pack(group);
            this->AttachTargetCheckDelay(origin);
        }
    }

    void HandleTimeCheckTarget() override
    {
        auto* world = this->_world;
        auto& targets = world->template GetStore<TargetComponent>();
        auto& groups = world->template GetStore<AoETargetGroupComponent>();
        for (const std::int32_t origin : *this->_hasTargetFilter) {
            if (!this->TimerRanOut(origin)) {
                continue;
            }
            std::int32_t group = Engine::Ecs::NoEntity;
            if (!targets.Get(origin).Target.Unpack(world, group) || !groups.Has(group)) {
                // A stale group reference: looked at again next frame.
                continue;
            }
            RefreshGroup(origin, groups.Get(group).Targets);
            this->AttachTargetCheckDelay(origin);
        }
    }

    // Rewrites `targets` with the origin's current targets.
    virtual void RefreshGroup(std::int32_t originEntity, std::vector<Engine::Ecs::PackedEntity>& targets) = 0;

    // Calls fn(candidate, sqrDistance) for each candidate of the origin that passes the candidate test, in
    // filter order.
    template <typename Fn>
    void ForEachCandidate(std::int32_t originEntity, Fn&& fn)
    {
        auto* world = this->_world;
        glm::vec3 origin;
        Engine::Ecs::Filter* candidates = world->template GetStore<CanHasTargetComponent>().Get(originEntity).TargetFilter;
        if (candidates == nullptr || !this->OriginPosition(originEntity, origin)) {
            return;
        }
        const float range = world->template GetStore<DistanceComponent>().Get(originEntity).Distance;
        for (const auto& candidate : this->CandidatesOf(*candidates)) {
            float sqr = 0.0f;
            if (this->InRangeAndSight(origin, candidate, range, sqr)) {
                fn(candidate.Entity, sqr);
            }
        }
    }

private:
    void DeleteOrphanGroups()
    {
        auto* world = this->_world;
        auto& owners = world->template GetStore<TargetGroupOwnerComponent>();
        for (const std::int32_t group : *_groups) {
            if (!owners.Get(group).Owner.IsAlive(world)) {
                world->DeleteEntity(group);
            }
        }
    }

    Engine::Ecs::Filter* _groups = nullptr;
};

} // namespace Orv::Combat

#pragma once

#include "combat/BlockTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/ControlLockComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TargetUpdateEvent.h"
#include "combat/TimeRangeComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/Transform.h"

#include <glm/vec3.hpp>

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
        if (const auto* range = _world->GetStore<TimeRangeComponent>().TryGet(origin)) {
            const float seconds = range->TimeRange;
            _world->GetStore<CanHasTargetComponent>().Get(origin).DelayEntity =
                Orv::Ecs::WorldExtension::CreateDelayEntity(_world, seconds);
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

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _withoutTargetFilter = nullptr;
    Engine::Ecs::Filter* _hasTargetFilter = nullptr;
};

} // namespace Orv::Combat

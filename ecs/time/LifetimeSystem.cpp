/*
 * Counts each living entity's remaining time down by scaled frame time, then marks those below
 * zero as dead and sends their death event with no owner. The base class calls the countdown
 * before the check in the same run, and both stand still while a pause flag exists.
 */
#include "ecs/time/LifetimeSystem.h"

#include "ecs/WorldExtension.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/PauseComponent.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void LifetimeSystem::OnInit()
{
    _lifetimeFilter = &_world->GetFilter<Include<LifetimeComponent>, Exclude<DeadComponent>>(512);
    _pause = &_world->GetFilter<Include<PauseComponent>>(512);
    _lifetimes = &_world->GetStore<LifetimeComponent>();
}

void LifetimeSystem::OnTimeChanged(float dT, float, bool paused)
{
    if (paused) {
        return;
    }
    for (const std::int32_t entity : *_lifetimeFilter) {
        _lifetimes->Get(entity).TimeLeft -= dT;
    }
}

void LifetimeSystem::OnRun()
{
    if (!_pause->IsEmpty()) {
        return;
    }
    auto& dead = _world->GetStore<DeadComponent>();
    for (const std::int32_t entity : *_lifetimeFilter) {
        // Strictly below: a lifetime that lands on exactly zero lives through this frame.
        if (_lifetimes->Get(entity).TimeLeft < 0.0f) {
            // The filter excludes DeadComponent, so a marked entity is neither counted down nor
            // killed again in later runs.
            dead.Add(entity);
            WorldExtension::SendOnDeathEvent(_world, entity, Owner::None);
        }
    }
}

} // namespace Orv::Ecs

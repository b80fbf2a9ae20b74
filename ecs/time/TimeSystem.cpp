/*
 * Drives the counters derived from it: each run reads both frame times and the pause state, passes
 * them to OnTimeChanged and then calls OnRun.
 */
#include "ecs/time/TimeSystem.h"

#include "ecs/time/PauseComponent.h"
#include "engine/core/Time.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void TimeSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _pauseFilter = &_world->GetFilter<Include<PauseComponent>>(512);
    // Called last, so that subclasses can build their filters from _world.
    OnInit();
}

void TimeSystem::Run(SystemGroup&)
{
    const float dT = Engine::Core::Time::DeltaTime();
    const float unDt = Engine::Core::Time::UnscaledDeltaTime();
    OnTimeChanged(dT, unDt, _pauseFilter->GetEntitiesCount() > 0);
    // Runs during a pause too; a subclass that must stand still checks the pause itself.
    OnRun();
}

} // namespace Orv::Ecs

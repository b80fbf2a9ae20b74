/*
 * Turns pause and resume requests into the presence or absence of PauseComponent, which the timed
 * systems read as the pause state. Pause requests are handled before resume requests within a run.
 */
#include "ecs/time/PauseSystem.h"

#include "ecs/EcsExtensions.h"
#include "ecs/time/PauseComponent.h"
#include "ecs/time/PauseEvent.h"
#include "ecs/time/UnPauseEvent.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void PauseSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _pauseFilter = &_world->GetFilter<Include<PauseComponent>>(512);
    _pauseEvent = &_world->GetFilter<Include<PauseEvent>>(512);
    _unpauseEvent = &_world->GetFilter<Include<UnPauseEvent>>(512);
}

void PauseSystem::Run(SystemGroup&)
{
    // The requesting entity is not read; it only matters that a request exists.
    for ([[maybe_unused]] const std::int32_t request : *_pauseEvent) {
        // Already paused: the rest of this run, unpause requests included, is not applied.
        if (!_pauseFilter->IsEmpty()) {
            return;
        }
        EcsExtensions::CreateEntityWith<PauseComponent>(_world);
    }
    // Clears every flag found; with none present the inner loop is empty, so resuming a running
    // game changes nothing.
    for ([[maybe_unused]] const std::int32_t request : *_unpauseEvent) {
        auto& flags = _world->GetStore<PauseComponent>();
        for (const std::int32_t flag : *_pauseFilter) {
            flags.Remove(flag);
        }
    }
}

} // namespace Orv::Ecs

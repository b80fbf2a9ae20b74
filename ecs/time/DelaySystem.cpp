#include "ecs/time/DelaySystem.h"

#include "ecs/time/IndependentTimeComponent.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void DelaySystem::OnInit()
{
    _delayFilter = &_world->GetFilter<Include<DelayComponent>, Exclude<IndependentTimeComponent>>(512);
    _independentDelayFilter = &_world->GetFilter<Include<DelayComponent, IndependentTimeComponent>>(512);
    _delays = &_world->GetStore<DelayComponent>();
}

void DelaySystem::OnTimeChanged(float dT, float unDt, bool paused)
{
    auto& independent = _world->GetStore<IndependentTimeComponent>();
    for (const std::int32_t entity : *_independentDelayFilter) {
        DelayComponent& delay = _delays->Get(entity);
        delay.TimeLeft -= unDt;
        if (delay.TimeLeft <= 0.0f) {
            _delays->Remove(entity);
            independent.Remove(entity);
        }
    }
    if (paused) {
        return;
    }
    for (const std::int32_t entity : *_delayFilter) {
        DelayComponent& delay = _delays->Get(entity);
        delay.TimeLeft -= dT;
        if (delay.TimeLeft <= 0.0f) {
            _delays->Remove(entity);
        }
    }
}

} // namespace Orv::Ecs

#include "ecs/time/DelaySystem.h"

#include "ecs/time/IndependentTimeComponent.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void DelaySystem::OnInit()
{
    _delayFilter = &_world->GetFilter<Include<DelayComponent>, Exclude<IndependentTimeComponent>>(512);
    _independentDelayFilter = &_world->GetFilter<Include<DelayComponent, IndependentTimeComponent>>(512);
    _delays = &_world->GetStore<DelayComponent>();
    _expired.reserve(512);
}

void DelaySystem::OnTimeChanged(float dT, float unDt, bool paused)
{
    // Each walk counts down first and removes the used-up delays after it, in the same order: no value
    // of the walked type is freed during the walk, so it reads every value from its slot.
    auto& independent = _world->GetStore<IndependentTimeComponent>();
    _expired.clear();
    _independentDelayFilter->Each<DelayComponent>([&](std::int32_t entity, DelayComponent& delay) {
        delay.TimeLeft -= unDt;
        if (delay.TimeLeft <= 0.0f) {
            _expired.push_back(entity);
        }
    });
    for (const std::int32_t entity : _expired) {
        _delays->Remove(entity);
        independent.Remove(entity);
    }
    if (paused) {
        return;
    }
    _expired.clear();
    _delayFilter->Each<DelayComponent>([&](std::int32_t entity, DelayComponent& delay) {
        delay.TimeLeft -= dT;
        if (delay.TimeLeft <= 0.0f) {
            _expired.push_back(entity);
        }
    });
    for (const std::int32_t entity : _expired) {
        _delays->Remove(entity);
    }
}

} // namespace Orv::Ecs

#pragma once

#include "ecs/time/DelayComponent.h"
#include "ecs/time/TimeSystem.h"

#include <cstdint>
#include <vector>

namespace Orv::Ecs {

// Counts delays down and removes the DelayComponent once its time is used up; delays with
// IndependentTimeComponent count unscaled time and keep counting through a pause.
class DelaySystem final : public TimeSystem {
protected:
    void OnInit() override;
    void OnTimeChanged(float dT, float unDt, bool paused) override;
    void OnRun() override {}

private:
    Engine::Ecs::Filter* _delayFilter = nullptr;
    Engine::Ecs::Filter* _independentDelayFilter = nullptr;
    Engine::Ecs::ComponentStore<DelayComponent>* _delays = nullptr;
    // The delays a walk used up, removed after it; kept from frame to frame.
    std::vector<std::int32_t> _expired;
};

} // namespace Orv::Ecs

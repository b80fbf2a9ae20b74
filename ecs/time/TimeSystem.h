#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Ecs {

// Base of the counters: hands each run's scaled and unscaled frame time and the pause state to the
// subclass, then lets it act.
class TimeSystem : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

protected:
    virtual void OnInit() = 0;
    virtual void OnTimeChanged(float dT, float unDt, bool paused) = 0;
    virtual void OnRun() = 0;

    Engine::Ecs::World* _world = nullptr;

private:
    Engine::Ecs::Filter* _pauseFilter = nullptr;
};

} // namespace Orv::Ecs

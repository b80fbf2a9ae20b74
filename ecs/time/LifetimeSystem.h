#pragma once

#include "ecs/time/LifetimeComponent.h"
#include "ecs/time/TimeSystem.h"

namespace Orv::Ecs {

// Kills entities whose lifetime ran below zero: they get DeadComponent at once and their death event,
// with no death request.
class LifetimeSystem final : public TimeSystem {
protected:
    void OnInit() override;
    void OnTimeChanged(float dT, float unDt, bool paused) override;
    void OnRun() override;

private:
    Engine::Ecs::Filter* _lifetimeFilter = nullptr;
    Engine::Ecs::Filter* _pause = nullptr;
    Engine::Ecs::ComponentStore<LifetimeComponent>* _lifetimes = nullptr;
};

} // namespace Orv::Ecs

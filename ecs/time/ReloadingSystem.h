#pragma once

#include "ecs/time/ReloadingComponent.h"
#include "ecs/time/TimeSystem.h"

namespace Orv::Ecs {

// Runs cooldowns down, ends them with ReloadedEvent and keeps their views current.
class ReloadingSystem final : public TimeSystem {
protected:
    void OnInit() override;
    void OnTimeChanged(float dT, float unDt, bool paused) override;
    void OnRun() override;

private:
    Engine::Ecs::Filter* _reloadingFilter = nullptr;
    Engine::Ecs::Filter* _pause = nullptr;
    Engine::Ecs::ComponentStore<ReloadingComponent>* _reloadings = nullptr;
};

} // namespace Orv::Ecs

#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// On OnSpeedUpdateEvent, copies the entity's speed itself (not a ratio) into its animator's float parameter
// "SpeedMultiplier". An entity without a live animator is skipped.
class AnimationWalkSpeedUpdateSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _eventFilter = nullptr;
};

} // namespace Orv::Combat

#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Hero {

// Every frame: a hero free to move and without a target faces the joystick's direction (a zero direction
// leaves the facing as it is); with a target the target-look turning points it instead. Nothing while the
// game is paused or a tutorial step blocks the input.
class PlayerDirectionLookSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _playerWithViewFilter = nullptr;
    Engine::Ecs::Filter* _inputFilter = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
    Engine::Ecs::Filter* _blockInputFilter = nullptr;
};

// Every frame: "Aiming" follows whether the hero has a target, and the movement blend parameters "Speed_X"
// and "Speed_Z" ease towards the velocity relative to the facing (in units of the hero's speed).
class PlayerBlendAimingSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _playerFilter = nullptr;
    float _lerpSpeed = 10.0f;
};

} // namespace Orv::Hero

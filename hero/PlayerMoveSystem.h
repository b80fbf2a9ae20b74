#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Hero {

// At every physics step: the joystick (x to world x, y to world z, not normalised) times the hero's speed
// becomes its rigid body's velocity, and "Moving" tells the animator whether it walks. Everyone stands still
// while the game is paused or while no hero is free to move (attacking, aiming or dead); a hero whose control
// is blocked gets no velocity.
class PlayerMoveSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _playerRigidbodyFilter = nullptr;
    Engine::Ecs::Filter* _playerNonstoppedFilter = nullptr;
    Engine::Ecs::Filter* _inputFilter = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
    bool isStopped = false;
};

} // namespace Orv::Hero

#pragma once

// Stops every enemy's animator and AI while the game is paused and restarts them when it resumes; a pause
// and a resume in the same frame leave the enemies paused.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Battle {

class EnemyPauseSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void PauseEnemies(bool value);

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _pauseEvent = nullptr;
    Engine::Ecs::Filter* _unpauseEvent = nullptr;
    Engine::Ecs::Filter* _enemyFilter = nullptr;
};

} // namespace Orv::Battle

#pragma once

// Loses the level when the Nexus or the hero dies: a running wave is ended as lost (the Nexus's death
// names the reason when both die), the level entity is marked lost, the music stops, the lose sound plays,
// the death is announced (the hero's notice when both die) and, after the configured delay of unpaused
// time, the lose popup is asked for. Nothing happens while a tutorial blocks the game. A death whose frame
// falls while the game is paused is not missed: it loses the level in the first unpaused frame, as long as
// the one who died still holds its death.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

class LoseSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void CheckForLose();

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _nexusDead = nullptr;
    Engine::Ecs::Filter* _playerDead = nullptr;
    Engine::Ecs::Filter* _nexusHoldsDeath = nullptr;
    Engine::Ecs::Filter* _playerHoldsDeath = nullptr;
    Engine::Ecs::Filter* _loseFilter = nullptr;
    Engine::Ecs::Filter* _lostFilter = nullptr;
    Engine::Ecs::Filter* _levelFilter = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
    Engine::Ecs::Filter* _tutorialFilter = nullptr;
    Engine::Ecs::Filter* _waveInProgress = nullptr;
    // A death seen while the game was paused, to be judged in the first unpaused frame.
    bool _deathWhilePaused = false;
};

} // namespace Orv::Battle

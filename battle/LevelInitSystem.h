#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// First of the level section. At world initialisation it creates the level entity for the meta profile's
// level and decides how the game starts: not at all while a tutorial that blocks the main flow runs (the
// tutorial drives the start), at once when the level's intro was watched, else after the intro's length of
// game time. Starting the game makes the input entity, asks for the battle screen and asks for the hero
// half a second later.
class LevelInitSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr float PlayerSpawnDelay = 0.5f;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void StartGame();

private:
    void InitLevelData();

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _startRequest = nullptr;
};

} // namespace Orv::Battle

#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// After a wave ends (not while a tutorial blocks the main flow): a wave before the last pays its complete
// reward and moves WavePassed and the profile's WavesPassed on; the last asks for the quest check and marks
// every wave completed. Either way the level becomes the meta profile's last loaded level and both profiles
// are asked to save.
class WaveProgressSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _waveCompleteEvent = nullptr;
    Engine::Ecs::Filter* _levelDataFilter = nullptr;
    Engine::Ecs::Filter* _tutorialFilter = nullptr;
};

} // namespace Orv::Battle

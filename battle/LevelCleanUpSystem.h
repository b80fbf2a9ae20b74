#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// End section: on a won level it sets the level entity's passed waves to 0, wipes the battle profile (the
// next visit starts afresh), records the level as completed in the meta profile, and asks for one more
// meta save and for the battle profile's saves to stop.
class LevelCleanUpSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _onLevelCompletedEvent = nullptr;
};

} // namespace Orv::Battle

#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/World.h"

namespace Orv::Core {

struct SharedData;

// Serves the save requests of all battle systems, at most once per profile per frame, and keeps the
// battle-profile save block on the level entity. Nothing is served while a blocking tutorial runs; a
// request that cannot be served is dropped, not postponed.
class PlayerProfileSaveSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _savePlayerProfileEvent = nullptr;
    Engine::Ecs::Filter* _saveMetaEvent = nullptr;
    Engine::Ecs::Filter* _tutorialFilter = nullptr;
    Engine::Ecs::Filter* _allowSaveFilter = nullptr;
    Engine::Ecs::Filter* _blockSaveFilter = nullptr;
    Engine::Ecs::Filter* _levelAllowedFilter = nullptr;
    Engine::Ecs::Filter* _levelBlockFilter = nullptr;
};

} // namespace Orv::Core

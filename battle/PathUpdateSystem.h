#pragma once

#include "engine/assets/AssetHandle.h"
#include "engine/ecs/SystemGroup.h"

namespace Engine::Render {
class Material;
}
namespace Orv::Core {
struct NavigationConfig;
struct SharedData;
}

namespace Orv::Battle {

// The looks of the road sections: at battle start and after every wave a section whose conditions hold is
// shown (the others hidden); a wave start makes the sections on its routes active and the others off-route.
// Completion is handled before a start of the same frame; nothing changes once the level is complete.
class PathUpdateSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void ActivatePathsForNextWave();
    void ColourWaveRoutes();
    std::shared_ptr<const Engine::Render::Material> Loaded(
        const Engine::Assets::AssetHandle<Engine::Render::Material>& handle) const;

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _waveStartEvent = nullptr;
    Engine::Ecs::Filter* _waveCompleteEvent = nullptr;
    Engine::Ecs::Filter* _pathSectionsFilter = nullptr;
    Engine::Ecs::Filter* _activePathSectionsFilter = nullptr;
    Engine::Ecs::Filter* _levelDataFilter = nullptr;
    Engine::Ecs::Filter* _levelCompleteFilter = nullptr;
    const Orv::Core::NavigationConfig* _navigationConfig = nullptr;
    Engine::Assets::AssetHandle<Engine::Render::Material> _waveActiveMaterial;
    Engine::Assets::AssetHandle<Engine::Render::Material> _waveInactiveMaterial;
};

} // namespace Orv::Battle

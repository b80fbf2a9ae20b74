#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// At battle start: one entity per road section of the scene (its graph id, view and conditions; the view
// starts hidden), and on the level entity the graph ids that each wave's enemies can walk.
class PathInitSystem final : public Engine::Ecs::IInitSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;

private:
    void InitSections();
    void InitWaveRoutes();

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _levelDataFilter = nullptr;
};

} // namespace Orv::Battle

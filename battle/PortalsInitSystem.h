#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// At battle start: one portal entity per portal of the scene, with its id, view, visibility conditions, the
// first node of its path (where its enemies appear) and its path's graph ids. The views are left as the scene
// has them.
class PortalsInitSystem final : public Engine::Ecs::IInitSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
};

} // namespace Orv::Battle

#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Hero {

// The guide arrow around the hero: visibility events first (hiding clears the target), then target events
// for the shown arrows, then each shown arrow with a target turns towards it on the ground plane and hides
// its view while nearer than its distance (at exactly the distance nothing changes). A target event for an
// arrow that holds a target already replaces it.
class ArrowSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _arrowSetEventFilter = nullptr;
    Engine::Ecs::Filter* _setArrowTargetFilter = nullptr;
    Engine::Ecs::Filter* _arrowWithTargetFilter = nullptr;
    Engine::Ecs::Filter* _activeArrowFilter = nullptr;
    Engine::Ecs::Filter* _inActiveArrowFilter = nullptr;
};

} // namespace Orv::Hero

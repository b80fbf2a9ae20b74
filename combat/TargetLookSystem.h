#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// Target-search section, after the searches: points each turner's LookDirection from its own transform to
// its single live target's view (full 3D difference). A target group, a dead target or one without a live
// view leaves the direction as it was, so the turner keeps facing its last direction.
class TargetLookSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _filter = nullptr;
};

} // namespace Orv::Combat

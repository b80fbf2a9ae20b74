#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Ecs {

struct ReleaseToPoolRequest;

// Serves release requests: the live target's view goes back to its pool and the target is deleted; the
// request entity is deleted in every case.
class ReleaseToPoolSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void Release(const ReleaseToPoolRequest& request);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _releaseRequests = nullptr;
};

} // namespace Orv::Ecs

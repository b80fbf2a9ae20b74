#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Ecs {

// Moves entities in a straight line towards their destination at their speed while the game runs, and
// marks them with DestinationReachedComponent once they are within reach. Projectiles with an arc take
// their height from its curve.
class SimpleMoveToPositionSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    // Squared distance under which a mover has arrived.
    static constexpr float ArrivalSqrDistance = 0.2f;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _moveFilter = nullptr;
    Engine::Ecs::Filter* _paused = nullptr;
};

} // namespace Orv::Ecs

#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/ecs/SystemGroup.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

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
    // A mover's last step, by place in the walk: its inputs to the bit and where it took the mover. A mover
    // that comes back with the same inputs (one held where the step and the arc's height undo each other,
    // frame after frame) is put where the same work would put it, without the work. An entry left by
    // another mover (after the walk's members changed) is simply missed, as the key is every input.
    struct LastMove {
        bool Known = false;
        bool Arc = false;
        float Step = 0.0f;
        glm::vec3 From{0.0f};
        glm::vec3 Destination{0.0f};
        glm::vec3 Start{0.0f};
        glm::vec3 To{0.0f};
        // Held, so a curve met at the same address is the same curve. The component's curve is const: keys
        // added to it through another, non-const owner while a mover uses it would not be seen here.
        std::shared_ptr<const Engine::Anim::AnimationCurve> Curve;
    };

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _moveFilter = nullptr;
    Engine::Ecs::Filter* _paused = nullptr;
    std::vector<LastMove> _lastMoves;  // grows with the most movers walked
};

} // namespace Orv::Ecs

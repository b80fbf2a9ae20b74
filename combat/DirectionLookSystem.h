#pragma once

#include "combat/RotateAxis.h"
#include "engine/ecs/SystemGroup.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Engine::Scene {
class Transform;
}

namespace Orv::Combat {

struct DirectionLookComponent;

// Turns each turner's pivot towards its LookDirection by at most RotationSpeed x the scaled frame time
// degrees, about its one axis (Y: yaw only, tilt and roll kept; X: tilt only; Z: the pivot's Z angle takes
// the look rotation's tilt). Entities under a tutorial control block (BlockControlComponent) do not turn.
class DirectionLookSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

    // One step of turning; also used by the hero's own facing.
    static void RotateToDirection(Engine::Scene::Transform& pivot, const glm::vec3& lookDirection,
                                  float rotationSpeed, RotateAxis axis, float deltaTime);

private:
    enum class TurnKind : std::uint8_t { None, Goal, Step };
    struct Turn {
        TurnKind Kind;
        glm::quat Rotation;  // what the pivot is set to, unless None
    };
    // The inputs of a turner's last turn and its outcome, kept when that outcome does not hang on the time
    // step: a turner facing its direction (or set straight to its goal) sees the same inputs frame after
    // frame, and skips the trigonometry. Kept by place in the walk, so the entries are read in order next
    // to each other instead of one cold line per entity, and moved down with their turners as the walk's
    // members change; keyed by the exact bits of the inputs, which are all the outcome hangs on, so an
    // entry left by another turner is simply missed. Two entries share a cache line: what a turner that
    // only faces its way reads.
    struct LastTurn {
        bool Known = false;
        bool SetsGoal = false;
        RotateAxis Axis = RotateAxis::Y;
        glm::vec3 Look{0.0f};
        glm::quat Current{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // What a turner whose last turn set its goal keeps besides, by the same place (written by a turn that
    // sets the goal, read only while its LastTurn says it does). A turner set to its goal whose world
    // rotation did not move by the bit (the goal rounds back to where it stands through its parent's
    // rotation) comes back with the same inputs every frame, and setting the goal again changes nothing.
    // So the entry also keeps the pivot's local rotation after the last set and its parent's world
    // rotation then: when both are the same to the bit, the set would store the local value it holds, and
    // it is skipped.
    struct LastGoal {
        bool Settled = false;  // Local and Parent are those of the last set of Goal
        bool HasParent = false;
        glm::quat Goal{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat Local{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat Parent{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Sets the pivot to the entry's goal, unless that would change nothing, and notes what the set left.
    static void SetGoal(Engine::Scene::Transform& pivot, LastGoal& last);
    static Turn TurnOf(const glm::quat& current, const glm::vec3& lookDirection, float rotationSpeed, RotateAxis axis,
                       float deltaTime);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _lookFilter = nullptr;
    std::vector<LastTurn> _lastTurns;  // by place in the walk; grows with the most turners walked
    std::vector<LastGoal> _lastGoals;  // the same places
    std::vector<const DirectionLookComponent*> _walk;  // this run's turners, in walk order
    std::vector<std::int32_t> _walkEntities;           // their entities
    std::vector<std::int32_t> _lastEntities;           // the last run's, whose entries the places hold
};

} // namespace Orv::Combat

#pragma once

#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <limits>
#include <vector>

namespace Engine::Nav {

class AvoidanceController;
class Path;
class PathSearcher;

// Walks its object along the paths that its PathSearcher (required on the same object, added in either
// order) finds towards the destination. The agent moves in the Navigation phase (see Navigation for the
// order); it reads its position from its transform each frame, so a teleport is a plain transform write.
// Main thread only.
// - Destination: the point to walk to; NoDestination() (+infinity) means none, and an agent without one
//   stands. The agent asks for a path itself when the destination is new, and again after
//   RepathInterval seconds when it moved (at once when it jumped by more than a unit) or while it has
//   no path (a search that found nothing is tried again each interval).
// - ReachedDestination is always about the current destination: it holds while the agent stands within
//   EndReachedDistance of it on the ground plane (X and Z), so a new destination far away clears it.
// - IsStopped holds the agent where it is and keeps its path; clearing it walks on along that path.
// - ClearPath drops the path and any search waiting and, as the path held the destination, leaves none.
// - The path's last point is the destination itself (at the height of the path's last node), and it
//   follows the destination between searches, so a chaser closes in on a target that moves a little.
// - ConstrainInsideGraph keeps the agent over walkable cells of the grid graph when its searcher's mask
//   holds the grid graph; point graphs have no area and constrain nothing.
// - Velocity is the last step's movement per second; SteeringTarget the path point it walks towards
//   (its own position without a path).
class NavAgent : public Scene::Component {
public:
    float MaxSpeed = 1.0f;            // world units per second
    float RotationSpeed = 360.0f;     // degrees per second
    float EndReachedDistance = 0.2f;  // world units
    float RepathInterval = 0.5f;      // seconds
    bool UpdateRotation = true;       // turn to face the way it walks
    bool ConstrainInsideGraph = false;
    bool IsStopped = false;

    static glm::vec3 NoDestination()
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return glm::vec3{inf, inf, inf};
    }

    glm::vec3 Position() const;
    const glm::vec3& Destination() const { return _destination; }
    void SetDestination(const glm::vec3& destination) { _destination = destination; }
    [[nodiscard]] bool HasDestination() const;
    [[nodiscard]] bool ReachedDestination() const;
    // Asks for a path to the destination now; it is found in this frame's Navigation phase.
    void SearchPath();
    void ClearPath();
    [[nodiscard]] bool HasPath() const { return _hasPath; }
    bool PathPending() const;

    const glm::vec3& Velocity() const { return _velocity; }
    glm::vec3 SteeringTarget() const;
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    // The rotation turned towards `direction` (on the ground plane) by at most `maxDegrees`; nothing moves.
    [[nodiscard]] glm::quat SimulateRotationTowards(const glm::vec3& direction, float maxDegrees) const;
    // Places the object (inside the grid graph when constrained) with the given rotation.
    void FinalizeMovement(const glm::vec3& position, const glm::quat& rotation);

    PathSearcher* Searcher() const { return _searcher; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Navigation;
    friend class PathSearcher;
    friend class AvoidanceController;

    PathSearcher* _searcher = nullptr;
    AvoidanceController* _avoidance = nullptr;
    glm::vec3 _destination = NoDestination();
    glm::vec3 _requestedDestination{0.0f};
    bool _requested = false;
    float _sinceRequest = 0.0f;
    std::vector<glm::vec3> _waypoints;
    std::size_t _next = 0;
    bool _hasPath = false;
    bool _endsAtDestination = false;  // the last waypoint is the destination, and follows it
    // Copies of _waypoints[_next] (while _next is inside the path) and of the last waypoint, so that a step
    // that passes no waypoint reads nothing from the waypoints' own block: at a thousand agents that block
    // is a cache miss or two per agent per frame.
    glm::vec3 _nextPoint{0.0f};
    glm::vec3 _lastPoint{0.0f};
    glm::vec3 _velocity{0.0f};
    // The step in progress: where the agent stood and where its path takes it.
    glm::vec3 _stepFrom{0.0f};
    glm::vec3 _stepTo{0.0f};
    bool _moving = false;
    bool _warnedNoSearcher = false;
    // The last turn step's half angle, kept while the step stays the same (a fixed frame time).
    mutable float _turnDegrees = 0.0f;
    mutable float _turnCos = 1.0f;
    mutable float _turnSin = 0.0f;

    void LinkSearcher();
    void Request();
    void PlanSearch(float deltaTime);
    void TakePath(const Path& path);
    void PlanStep(float deltaTime);
    // Sets _next and its copy.
    void SteerAt(std::size_t next);
    void FinishStep(float deltaTime, const glm::vec3& push);
    glm::vec3 Constrained(const glm::vec3& point) const;
};

} // namespace Engine::Nav

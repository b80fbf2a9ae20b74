#include "engine/nav/NavAgent.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/nav/AvoidanceController.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/Path.h"
#include "engine/nav/PathSearcher.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Nav {

namespace {

// A destination that jumps farther than this (world units) is searched for at once, not at the next
// repath interval.
constexpr float RepathJump = 1.0f;

float SqrGround(const glm::vec3& a, const glm::vec3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

} // namespace

glm::vec3 NavAgent::Position() const { return GetTransform().Position(); }

bool NavAgent::HasDestination() const
{
    return std::isfinite(_destination.x) && std::isfinite(_destination.y) && std::isfinite(_destination.z);
}

bool NavAgent::ReachedDestination() const
{
    return HasDestination() && SqrGround(Position(), _destination) <= EndReachedDistance * EndReachedDistance;
}

bool NavAgent::PathPending() const { return _searcher != nullptr && _searcher->IsSearching(); }

void NavAgent::Request()
{
    if (_searcher == nullptr) {
        LinkSearcher();
    }
    if (_searcher == nullptr) {
        if (!_warnedNoSearcher) {
            _warnedNoSearcher = true;
            Core::Log::Error("[Navigation] The agent on '{}' has no PathSearcher on its object and cannot search paths",
                             GetGameObject().Name());
        }
        return;
    }
    if (!_searcher->StartPath(Position(), _destination)) {
        return;
    }
    _requestedDestination = _destination;
    _requested = true;
    _sinceRequest = 0.0f;
}

void NavAgent::SearchPath()
{
    if (HasDestination()) {
        Request();
    }
}

void NavAgent::ClearPath()
{
    _waypoints.clear();
    _endsAtDestination = false;
    _next = 0;
    _hasPath = false;
    _requested = false;
    _destination = NoDestination();
    if (_searcher != nullptr) {
        _searcher->CancelSearch();
    }
}

glm::vec3 NavAgent::SteeringTarget() const
{
    if (!_hasPath || _waypoints.empty()) {
        return Position();
    }
    return _waypoints[std::min(_next, _waypoints.size() - 1)];
}

glm::quat NavAgent::Rotation() const { return GetTransform().Rotation(); }

void NavAgent::SetRotation(const glm::quat& rotation) { GetTransform().SetRotation(rotation); }

glm::quat NavAgent::SimulateRotationTowards(const glm::vec3& direction, float maxDegrees) const
{
    const glm::vec3 flat{direction.x, 0.0f, direction.z};
    if (glm::dot(flat, flat) < Core::MathUtil::Epsilon * Core::MathUtil::Epsilon) {
        return Rotation();
    }
    const glm::quat from = Rotation();
    // An upright agent (a turn about Y only, as every turn here leaves it) turns by the step's own angle:
    // the slerp below would work out the same rotation with two arc cosines and three sines.
    if (from.x != 0.0f || from.z != 0.0f || !(maxDegrees > 0.0f && maxDegrees < 180.0f)) {
        return Core::MathUtil::RotateTowards(from, Core::MathUtil::LookRotation(flat), maxDegrees);
    }
    const glm::quat to = Core::MathUtil::LookRotationFlat(flat);
    const float dot = from.w * to.w + from.y * to.y;
    const float cosine = std::min(std::fabs(dot), 1.0f);
    if (cosine > 1.0f - 1e-6f) {
        return to;  // as RotateTowards: already facing it
    }
    const glm::quat toward = dot < 0.0f ? -to : to;  // the short way round, as the slerp takes it
    if (maxDegrees != _turnDegrees) {
        const float half = glm::radians(maxDegrees) * 0.5f;
        _turnDegrees = maxDegrees;
        _turnCos = std::cos(half);
        _turnSin = std::sin(half);
    }
    if (cosine >= _turnCos) {
        return glm::normalize(toward);  // within one step's turn
    }
    // Left or right: the sign of the Y part of the turn from `from` to `toward`.
    const float sine = from.w * toward.y - from.y * toward.w < 0.0f ? -_turnSin : _turnSin;
    return glm::normalize(glm::quat{_turnCos * from.w - sine * from.y, 0.0f, _turnCos * from.y + sine * from.w, 0.0f});
}

void NavAgent::FinalizeMovement(const glm::vec3& position, const glm::quat& rotation)
{
    GetTransform().SetPositionAndRotation(Constrained(position), rotation);
}

glm::vec3 NavAgent::Constrained(const glm::vec3& point) const
{
    if (!ConstrainInsideGraph || _searcher == nullptr || !_searcher->Mask.Contains(NavGraphs::GridGraph)) {
        return point;
    }
    return Navigation::Graphs().ConstrainToGrid(point);
}

void NavAgent::PlanSearch(float deltaTime)
{
    _sinceRequest += deltaTime;
    if (!HasDestination()) {
        return;
    }
    if (!_requested) {
        Request();
        return;
    }
    const float moved = SqrGround(_destination, _requestedDestination) +
                        (_destination.y - _requestedDestination.y) * (_destination.y - _requestedDestination.y);
    // Also without a path (the last search found none or was dropped): try again each interval.
    const bool due = _sinceRequest >= RepathInterval;
    // The agent's own fields first: most frames ask for nothing, and the searcher lies elsewhere in memory.
    if (!((moved > 1e-6f && (due || moved > RepathJump * RepathJump)) || (!_hasPath && due))) {
        return;
    }
    if (_searcher == nullptr || !_searcher->IsActiveAndEnabled() || _searcher->IsSearching()) {
        return;
    }
    Request();
}

void NavAgent::TakePath(const Path& path)
{
    _waypoints.clear();
    // Sized once (with room for the destination's point): a longer path than the agent ever held grows it once.
    if (_waypoints.capacity() < path.Nodes().size() + 1) {
        _waypoints.reserve(std::max({path.Nodes().size() + 1, Path::FirstRoom, _waypoints.capacity() * 2}));
    }
    for (const auto& node : path.Nodes()) {
        _waypoints.push_back(node.ToWorld());
    }
    if (_waypoints.empty()) {
        _hasPath = false;
        return;
    }
    _endsAtDestination = std::isfinite(path.EndPoint().x) && std::isfinite(path.EndPoint().z);
    if (_endsAtDestination) {
        _waypoints.push_back(glm::vec3{path.EndPoint().x, _waypoints.back().y, path.EndPoint().z});
    }
    // A path starts at the node nearest to the agent; when the agent already stands beyond it towards
    // the second point, walking back to it first would be a step the wrong way.
    std::size_t next = 0;
    if (_waypoints.size() >= 2) {
        const glm::vec3 position = Position();
        const glm::vec3 ahead = _waypoints[1] - _waypoints[0];
        if (glm::dot(position - _waypoints[0], ahead) > 0.0f) {
            next = 1;
        }
    }
    _lastPoint = _waypoints.back();
    SteerAt(next);
    _hasPath = true;
}

void NavAgent::SteerAt(std::size_t next)
{
    _next = next;
    if (next < _waypoints.size()) {
        _nextPoint = _waypoints[next];
    }
}

void NavAgent::PlanStep(float deltaTime)
{
    _stepFrom = Position();
    _stepTo = _stepFrom;
    _moving = false;
    if (IsStopped || !_hasPath || !HasDestination() || !(deltaTime > 0.0f)) {
        return;
    }
    // The last leg follows the destination as it moves, so a chaser closes in between two searches; a
    // destination that jumps is searched for at once (PlanSearch).
    if (_endsAtDestination && !_waypoints.empty()) {
        const glm::vec3 destination{_destination.x, _lastPoint.y, _destination.z};
        if (SqrGround(_lastPoint, destination) > 1e-8f) {
            _lastPoint = destination;
            _waypoints.back() = destination;
            _next = std::min(_next, _waypoints.size() - 1);
            if (_next == _waypoints.size() - 1) {
                _nextPoint = destination;
            }
        }
    }
    ORV_ASSERT(_next >= _waypoints.size() || _nextPoint == _waypoints[_next], "the agent's steering point is its path's");
    ORV_ASSERT(!_endsAtDestination || _waypoints.empty() || _lastPoint == _waypoints.back(), "the agent's end is its path's");
    float budget = std::max(0.0f, MaxSpeed) * deltaTime;
    glm::vec3 point = _stepFrom;
    while (budget > 0.0f && _next < _waypoints.size()) {
        const glm::vec3 toward = _nextPoint - point;
        const float length = glm::length(toward);
        if (length <= budget) {
            point = _nextPoint;
            budget -= length;
            SteerAt(_next + 1);
        } else {
            point += toward * (budget / length);
            budget = 0.0f;
        }
    }
    _stepTo = point;
    _moving = true;
}

void NavAgent::FinishStep(float deltaTime, const glm::vec3& push)
{
    if (IsStopped || !(deltaTime > 0.0f)) {
        _velocity = glm::vec3{0.0f};
        return;
    }
    glm::vec3 target = _stepTo;
    if (_moving && (push.x != 0.0f || push.z != 0.0f)) {
        target += push;
        const glm::vec3 step = target - _stepFrom;
        const float limit = std::max(0.0f, MaxSpeed) * deltaTime;
        const float length = glm::length(step);
        if (length > limit && length > 0.0f) {
            target = _stepFrom + step * (limit / length);
        }
    }
    target = Constrained(target);
    _velocity = (target - _stepFrom) / deltaTime;
    if (target == _stepFrom) {
        return;
    }
    Scene::Transform& transform = GetTransform();
    if (UpdateRotation) {
        const glm::vec3 flat{_velocity.x, 0.0f, _velocity.z};
        const float sqr = glm::dot(flat, flat);
        // Walking straight on, the agent already faces the way it goes: no turn to work out.
        const glm::vec3 facing = transform.Rotation() * Core::MathUtil::Forward;
        if (sqr > 1e-8f && glm::dot(facing, flat) < 0.99999f * std::sqrt(sqr)) {
            transform.SetPositionAndRotation(target, SimulateRotationTowards(flat, RotationSpeed * deltaTime));
            return;
        }
    }
    transform.SetPosition(target);
}

void NavAgent::LinkSearcher()
{
    _searcher = GetComponent<PathSearcher>();
    if (_searcher != nullptr) {
        _searcher->_agent = this;
    }
}

void NavAgent::Awake()
{
    LinkSearcher();
    if (auto* avoidance = GetComponent<AvoidanceController>(); avoidance != nullptr && avoidance->IsActiveAndEnabled()) {
        _avoidance = avoidance;
    }
}

void NavAgent::OnEnable() { Navigation::Register(*this); }

void NavAgent::OnDisable()
{
    Navigation::Unregister(*this);
    _velocity = glm::vec3{0.0f};
}

void NavAgent::OnDestroy()
{
    if (_searcher != nullptr && _searcher->_agent == this) {
        _searcher->_agent = nullptr;
    }
    _searcher = nullptr;
}

void NavAgent::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("MaxSpeed", MaxSpeed);
    visitor("RotationSpeed", RotationSpeed);
    visitor("EndReachedDistance", EndReachedDistance);
    visitor("RepathInterval", RepathInterval);
    visitor("UpdateRotation", UpdateRotation);
    visitor("ConstrainInsideGraph", ConstrainInsideGraph);
    visitor("IsStopped", IsStopped);
}

} // namespace Engine::Nav

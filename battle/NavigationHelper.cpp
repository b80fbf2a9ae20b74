/*
 * Measures where an agent stands against a road given as a list of points, cuts the part already
 * walked, and stops agents. The search for the two nearest points is the base: trimming uses the
 * pair to find where the remaining road starts, and the closeness test measures against the line
 * between them. The overloads that take an entity fetch the agent and cached data from the world's
 * stores and pass them on. No state is kept between calls.
 */
#include "battle/NavigationHelper.h"

#include "battle/AggressiveDataComponent.h"
#include "battle/CachePathComponent.h"
#include "battle/DestinationTransformComponent.h"
#include "battle/NavigationComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "engine/ecs/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/Path.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace Orv::Battle {

namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();

float SqrLength(const glm::vec3& v) { return glm::dot(v, v); }

// Null when the entity has no NavigationComponent and also when the agent behind the weak
// reference is gone, so callers need a single check.
Engine::Nav::NavAgent* AgentOf(Engine::Ecs::World* world, std::int32_t entity)
{
    auto& store = world->GetStore<NavigationComponent>();
    return store.Has(entity) ? store.Get(entity).Agent.Get() : nullptr;
}

} // namespace

bool ClosestNode::Found() const { return SqrMag < Infinity; }

bool NavigationHelper::SamePoint(const glm::vec3& a, const glm::vec3& b)
{
    constexpr float epsilon = 1e-5f;
    return SqrLength(a - b) < epsilon * epsilon;
}

Engine::Nav::GraphMask NavigationHelper::GetFromNames(std::span<const std::string> names)
{
    Engine::Nav::GraphMask mask = Engine::Nav::GraphMask::None();
    for (const auto& name : names) {
        mask |= Engine::Nav::Navigation::MaskOf(name);
    }
    return mask;
}

std::optional<Engine::Nav::NodeHit> NavigationHelper::GetClosestPathNode(Engine::Nav::GraphMask mask,
                                                                        const glm::vec3& position)
{
    return Engine::Nav::Navigation::NearestNode(position, mask);
}

void NavigationHelper::StopNavigationAgent(Engine::Nav::NavAgent& agent)
{
    agent.SetDestination(Engine::Nav::NavAgent::NoDestination());
    agent.ClearPath();
}

void NavigationHelper::StopNavigationAndClearData(Engine::Ecs::World* world, std::int32_t entity)
{
    if (auto* agent = AgentOf(world, entity); agent != nullptr) {
        StopNavigationAgent(*agent);
    }
    // The goal and arrival are dropped even when there was no agent to stop.
    world->GetStore<DestinationTransformComponent>().Remove(entity);
    world->GetStore<Orv::Ecs::DestinationPositionComponent>().Remove(entity);
    world->GetStore<Orv::Ecs::DestinationReachedComponent>().Remove(entity);
}

std::pair<ClosestNode, ClosestNode> NavigationHelper::PathClosestNodes(std::span<const glm::vec3> pathNodes,
                                                                       const glm::vec3& position)
{
    ClosestNode a(glm::vec3{0.0f}, Infinity);
    ClosestNode b(glm::vec3{0.0f}, Infinity);
    // An infinite start point is never within epsilon of a finite node, so the first node is not
    // mistaken for a repeat.
    glm::vec3 previous{Infinity};
    for (const auto& node : pathNodes) {
        if (SamePoint(node, previous)) {
            continue;
        }
        // The farther slot is the one to overwrite, so the two best survive. Squared distances 9,
        // 4, 1 fill a=9, b=4, then 1 replaces the 9, leaving a=1, b=4.
        ClosestNode& worse = b.SqrMag > a.SqrMag ? b : a;
        const float distance = SqrLength(node - position);
        if (distance < worse.SqrMag) {
            worse = ClosestNode(node, distance);
        }
        previous = node;
    }
    if (a.SqrMag < b.SqrMag) {
        return {a, b};
    }
    return {b, a};
}

std::vector<glm::vec3> NavigationHelper::TrimPathNodes(std::span<const glm::vec3> nodes,
                                                       const glm::vec3& steeringTarget)
{
    std::vector<glm::vec3> result;
    TrimPathNodes(nodes, steeringTarget, result);
    return result;
}

void NavigationHelper::TrimPathNodes(std::span<const glm::vec3> nodes, const glm::vec3& steeringTarget,
                                     std::vector<glm::vec3>& result)
{
    const auto [first, second] = PathClosestNodes(nodes, steeringTarget);
    // With two points found, the first one met on the road counts as passed and is dropped; a lone
    // point is kept. For nodes at 0, 10 and 20 on a line and a target at 12, the nearest are 10
    // and 20, so only 20 remains. A target at 8 picks 0 and 10, leaving 10 and 20.
    bool skipFirst = second.Found();
    bool searching = true;
    // Emptied before the nodes are walked, which is why the two must not share storage.
    result.clear();
    if (result.capacity() < nodes.size()) {
        // Growing to at least twice the old capacity keeps a slowly lengthening road from
        // reallocating on each call.
        result.reserve(std::max({nodes.size(), Engine::Nav::Path::FirstRoom, result.capacity() * 2}));
    }
    const auto add = [&](const glm::vec3& point) {
        const bool known = std::any_of(result.begin(), result.end(), [&](const glm::vec3& p) { return SamePoint(p, point); });
        if (!known) {
            result.push_back(point);
        }
    };
    for (const auto& node : nodes) {
        if (searching) {
            const bool match = SamePoint(node, first.Position) || (second.Found() && SamePoint(node, second.Position));
            if (!match) {
                continue;
            }
            searching = false;
            if (skipFirst) {
                skipFirst = false;
            } else {
                add(node);
            }
            continue;
        }
        add(node);
    }
}

bool NavigationHelper::IsCloseToPath(Engine::Ecs::World* world, std::int32_t entity)
{
    auto* agent = AgentOf(world, entity);
    auto& caches = world->GetStore<CachePathComponent>();
    auto& data = world->GetStore<AggressiveDataComponent>();
    if (agent == nullptr || !caches.Has(entity) || !data.Has(entity)) {
        return false;
    }
    return IsCloseToPath(agent, caches.Get(entity).OrderedNodes, data.Get(entity).AllowableDistanceFromPath);
}

bool NavigationHelper::IsCloseToPath(const Engine::Nav::NavAgent* agent, std::span<const glm::vec3> cachedRoad,
                                     float allowableDistance)
{
    if (agent == nullptr) {
        return false;
    }
    const glm::vec3 p = agent->Position();
    const float r = allowableDistance;
    const float r2 = r * r;
    const auto [c1, c2] = PathClosestNodes(cachedRoad, p);
    // A near enough point settles the answer, and without a second point there is no line to
    // measure. An empty road leaves the distance infinite, which fails the test.
    if (c1.SqrMag < r2 || !c2.Found()) {
        return c1.SqrMag < r2;
    }
    glm::vec3 u = c1.Position - c2.Position;
    const float length = glm::length(u);
    // Points almost on top of each other give no usable direction; a zero vector turns the last
    // test into the distance to the nearest point.
    u = length > 1e-5f ? u / length : glm::vec3{0.0f};
    const float t = glm::dot(p - c1.Position, u);
    // The direction runs from the second point to the nearest, so a positive t puts the agent
    // beyond the nearest point, where no part of the segment is closer.
    if (t > 0.0f) {
        return c1.SqrMag < r2;
    }
    // Distance to the foot of the perpendicular. With c1 at (0,0,0), c2 at (10,0,0), the agent at
    // (4,0,1) and a radius of 2, t is -4, the foot is (4,0,0) and 1 < 4 passes.
    return SqrLength(p - (c1.Position + u * t)) < r2;
}

bool NavigationHelper::IsInDistance(Engine::Ecs::World* world, std::int32_t entity, const glm::vec3& targetPosition,
                                    float distance)
{
    auto* agent = AgentOf(world, entity);
    if (agent == nullptr) {
        return false;
    }
    return SqrLength(agent->Position() - targetPosition) < distance * distance;
}

} // namespace Orv::Battle

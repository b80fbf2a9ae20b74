#pragma once

#include "engine/nav/GraphMask.h"
#include "engine/nav/NavGraphs.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Ecs {
class World;
}
namespace Engine::Nav {
class NavAgent;
}

namespace Orv::Battle {

// A point of a road and its squared distance from the point asked about.
struct ClosestNode {
    float SqrMag = 0.0f;
    glm::vec3 Position{0.0f};

    ClosestNode() = default;
    ClosestNode(const glm::vec3& position, float sqrMag) : SqrMag(sqrMag), Position(position) {}
    bool Found() const;
};

// Road geometry and the enemy's navigation agent, for the behaviour and navigation systems.
class NavigationHelper {
public:
    // The union of the named graphs' masks (names the graphs do not know add nothing).
    static Engine::Nav::GraphMask GetFromNames(std::span<const std::string> names);
    static std::optional<Engine::Nav::NodeHit> GetClosestPathNode(Engine::Nav::GraphMask mask, const glm::vec3& position);
    // No destination and no path: the agent stands.
    static void StopNavigationAgent(Engine::Nav::NavAgent& agent);
    // Stops the agent (when the entity has navigation) and drops the entity's goal and arrival.
    static void StopNavigationAndClearData(Engine::Ecs::World* world, std::int32_t entity);
    // The nearest and the second nearest distinct point of the road; a slot not found keeps +infinity.
    static std::pair<ClosestNode, ClosestNode> PathClosestNodes(std::span<const glm::vec3> pathNodes,
                                                                const glm::vec3& position);
    // The road after the first of the two points nearest to the steering target, to its end; each point once.
    static std::vector<glm::vec3> TrimPathNodes(std::span<const glm::vec3> nodes, const glm::vec3& steeringTarget);
    // The same into `result` (emptied first), reusing its room; `nodes` must not be `result`.
    static void TrimPathNodes(std::span<const glm::vec3> nodes, const glm::vec3& steeringTarget,
                              std::vector<glm::vec3>& result);
    // Whether the agent lies within AllowableDistanceFromPath of the cached road (an empty cache never is).
    static bool IsCloseToPath(Engine::Ecs::World* world, std::int32_t entity);
    // The same from the enemy's parts, for a walk that already holds them (a null agent never is).
    static bool IsCloseToPath(const Engine::Nav::NavAgent* agent, std::span<const glm::vec3> cachedRoad,
                              float allowableDistance);
    // Squared distance from the agent to the point below distance squared (strict).
    static bool IsInDistance(Engine::Ecs::World* world, std::int32_t entity, const glm::vec3& targetPosition,
                             float distance);
    // Points closer than this count as the same road point.
    static bool SamePoint(const glm::vec3& a, const glm::vec3& b);
};

} // namespace Orv::Battle

#pragma once

#include "combat/ConeAreaComponent.h"
#include "combat/ConeAttackTypeComponent.h"
#include "core/config/ConfigTypes.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/World.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace Orv::Ecs {
class EntityReference;
}

namespace Orv::Combat {

// The target queries every fighter shares: an attacker's candidate filter, the candidate test with its line
// of sight, three range queries over the enemies, two shot rays and the corners of a cone area. The two
// physics masks are set by the battle starter from the common configuration before any battle system runs:
// the layers that block lines of sight and the layers shot rays can hit. Distances are straight-line world
// distances between transform positions, in three dimensions. Main thread only; nothing here allocates
// except the queries that return a new list.
class TargetHelper {
public:
    static inline Orv::Core::LayerMask EnvironmentMask = 0;
    static inline Orv::Core::LayerMask ShootMask = 0;

    // Live candidates that may be picked: CanBeTargetComponent without DeadComponent, and for an enemy
    // attacker the non-enemies, for anyone else the enemies. The filter is the world's cached one.
    static Engine::Ecs::Filter& GetTargetFilter(Engine::Ecs::World* world, std::int32_t attacker);

    // False (sqrDistance 0) for a candidate without a live transform. Otherwise sqrDistance is the squared
    // distance from originPosition, and with checkVisibility the line from one unit above the origin to the
    // candidate's position must be free of EnvironmentMask colliders.
    [[nodiscard]] static bool AllowToBeTarget(Engine::Ecs::World* world, std::int32_t potentialTarget,
                                              const glm::vec3& originPosition, float& sqrDistance,
                                              bool checkVisibility);
    // True when a line cast from `from` to `to` meets no collider of EnvironmentMask.
    [[nodiscard]] static bool IsTargetVisible(const glm::vec3& from, const glm::vec3& to);

    // The range queries walk every entity with TransformComponent and EnemyComponent, dead ones included
    // (an enemy whose death animation still plays counts).
    // Strict: an enemy exactly at `radius` does not count.
    [[nodiscard]] static bool HasTargetInRange(Engine::Ecs::World* world, const glm::vec3& position, float radius);
    // The nearest enemy at most `radius` away that is not in `exclude`; the first met wins a tie. False and
    // -1 when none.
    [[nodiscard]] static bool TryGetClosestTargetInRange(Engine::Ecs::World* world, const glm::vec3& position,
                                                         float radius, std::int32_t& entity,
                                                         std::span<const std::int32_t> exclude = {});
    // Every enemy at most `radius` away, in filter order.
    [[nodiscard]] static std::vector<std::int32_t> GetTargetsInRange(Engine::Ecs::World* world,
                                                                     const glm::vec3& position, float radius);
    // The same into `out` (cleared first), for callers that keep one list between frames.
    static void GetTargetsInRange(Engine::Ecs::World* world, const glm::vec3& position, float radius,
                                  std::vector<std::int32_t>& out);

    // One ray from one unit above `position` along `direction` (its length does not matter) for at most
    // maxDistance against ShootMask: the scene link on the first collider hit, or null when nothing is hit
    // or the first collider hit has no link (a wall in front of an enemy hides it).
    [[nodiscard]] static Orv::Ecs::EntityReference* GetFirstEnemyInDirection(const glm::vec3& position,
                                                                             const glm::vec3& direction,
                                                                             float maxDistance);
    // The same ray through everything: the links of every collider hit that has one, nearest first.
    [[nodiscard]] static std::vector<Orv::Ecs::EntityReference*> GetAllEnemiesInDirection(const glm::vec3& position,
                                                                                        const glm::vec3& direction,
                                                                                        float maxDistance);

    // The four corners of a cone area from its pivot: Width1 wide at the pivot, Width2 wide Length ahead.
    // Left is F x up, the pivot's left in the left-handed Y-up frame. A destroyed pivot leaves them as they are.
    static void UpdateConeBorder(const ConeAttackTypeComponent& attackComponent, ConeAreaComponent& areaComponent);
};

} // namespace Orv::Combat

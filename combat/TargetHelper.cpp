/*
 * Answers who may be attacked, who is near and what a shot meets. The range queries share one walk
 * over the enemies that yields squared distances, and compare these with the squared radius, so no
 * square root is taken. The candidate test and the shot rays start one unit above the given
 * position but read different masks, so a collider can block sight without stopping a shot, or the
 * reverse. The cone update stands apart: it reads only the pivot and the attack's sizes and writes
 * the corners into the area component.
 */
#include "combat/TargetHelper.h"

#include "battle/EnemyComponent.h"
#include "combat/CanBeTargetComponent.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <limits>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Battle::EnemyComponent;
using Orv::Ecs::DeadComponent;
using Orv::Ecs::TransformComponent;

namespace {

// Raises only the start of a ray. A sight line still ends at the candidate's own position, so on
// level ground it slopes down by one unit.
constexpr glm::vec3 EyeOffset{0.0f, 1.0f, 0.0f};

Filter& EnemiesWithTransform(World* world)
{
    return world->GetFilter<Include<TransformComponent, EnemyComponent>>();
}

float SquaredDistance(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Walks the enemies whose transform still exists, with their squared distance to `position`.
template <typename Fn>
void ForEachEnemy(World* world, const glm::vec3& position, Fn&& fn)
{
    // An entity can keep its component after the transform behind it is gone, so the reference is
    // tested at each step and such enemies are skipped.
    EnemiesWithTransform(world).Each<TransformComponent>([&](std::int32_t entity, TransformComponent& transform) {
        if (const auto* t = transform.Transform.Get()) {
            fn(entity, SquaredDistance(t->Position(), position));
        }
    });
}

// Scratch list of the shot rays, kept so that a ray allocates only when it meets more colliders than ever.
std::vector<Engine::Physics::ColliderHit>& RayHits()
{
    // One list serves every call, and the next cast reuses it. A caller must finish reading its
    // hits before casting again and must not hand out references into it.
    static std::vector<Engine::Physics::ColliderHit> hits;
    return hits;
}

Orv::Ecs::EntityReference* LinkOf(const Engine::Physics::ColliderHit& hit)
{
    return hit.Hit != nullptr ? hit.Hit->GetGameObject().GetComponent<Orv::Ecs::EntityReference>() : nullptr;
}

} // namespace

Filter& TargetHelper::GetTargetFilter(World* world, std::int32_t attacker)
{
    // The side is decided at the moment of the call; a caller that keeps the returned filter does
    // not follow a later change of the attacker's EnemyComponent.
    if (world->GetStore<EnemyComponent>().Has(attacker)) {
        return world->GetFilter<Include<CanBeTargetComponent>, Exclude<DeadComponent, EnemyComponent>>();
    }
    return world->GetFilter<Include<CanBeTargetComponent, EnemyComponent>, Exclude<DeadComponent>>();
}

bool TargetHelper::AllowToBeTarget(World* world, std::int32_t potentialTarget, const glm::vec3& originPosition,
                                   float& sqrDistance, bool checkVisibility)
{
    // Set before the early return so that the caller never reads an old value. A candidate that is
    // merely hidden also gives false, but with its real squared distance.
    sqrDistance = 0.0f;
    const auto* transform = world->GetStore<TransformComponent>().TryGet(potentialTarget);
    const Engine::Scene::Transform* t = transform != nullptr ? transform->Transform.Get() : nullptr;
    if (t == nullptr) {
        return false;
    }
    const glm::vec3 position = t->Position();
    sqrDistance = SquaredDistance(originPosition, position);
    return !checkVisibility || IsTargetVisible(originPosition + EyeOffset, position);
}

// Takes both ends as given and adds no eye height, so callers raise `from` themselves.
bool TargetHelper::IsTargetVisible(const glm::vec3& from, const glm::vec3& to)
{
    Engine::Physics::ColliderHit hit;
    return !Engine::Physics::Physics::Linecast(from, to, hit, EnvironmentMask);
}

bool TargetHelper::HasTargetInRange(World* world, const glm::vec3& position, float radius)
{
    // A walk cannot stop early, so the answer is kept and the rest of the walk does nothing.
    bool found = false;
    // Squaring loses the sign: a radius of -3 would give a limit of 9 and accept enemies up to 3
    // away, hence the separate test for a positive radius.
    const float limit = radius * radius;
    ForEachEnemy(world, position, [&](std::int32_t, float sqr) { found = found || (radius > 0.0f && sqr < limit); });
    return found;
}

bool TargetHelper::TryGetClosestTargetInRange(World* world, const glm::vec3& position, float radius,
                                              std::int32_t& entity, std::span<const std::int32_t> exclude)
{
    entity = NoEntity;
    if (radius < 0.0f) {
        return false;
    }
    const float limit = radius * radius;
    float best = std::numeric_limits<float>::max();
    ForEachEnemy(world, position, [&](std::int32_t candidate, float sqr) {
        // With squared distances 9, 4, 4 and a radius of 5, the first 4 replaces the 9 and the
        // second is refused by `>=`, which keeps the first met. The exclude list is searched last,
        // only for an enemy that would otherwise win, and an excluded one never lowers `best`.
        if (sqr > limit || sqr >= best || std::find(exclude.begin(), exclude.end(), candidate) != exclude.end()) {
            return;
        }
        best = sqr;
        entity = candidate;
    });
    return entity != NoEntity;
}

std::vector<std::int32_t> TargetHelper::GetTargetsInRange(World* world, const glm::vec3& position, float radius)
{
    std::vector<std::int32_t> result;
    GetTargetsInRange(world, position, radius, result);
    return result;
}

void TargetHelper::GetTargetsInRange(World* world, const glm::vec3& position, float radius,
                                     std::vector<std::int32_t>& out)
{
    // Cleared before the radius is checked, so a negative radius leaves an empty list and not the
    // previous result.
    out.clear();
    if (radius < 0.0f) {
        return;
    }
    const float limit = radius * radius;
    ForEachEnemy(world, position, [&](std::int32_t candidate, float sqr) {
        if (sqr <= limit) {
            out.push_back(candidate);
        }
    });
}

Orv::Ecs::EntityReference* TargetHelper::GetFirstEnemyInDirection(const glm::vec3& position,
                                                                  const glm::vec3& direction, float maxDistance)
{
    Engine::Physics::ColliderHit hit;
    if (!Engine::Physics::Physics::Raycast(position + EyeOffset, direction, hit, maxDistance, ShootMask)) {
        return nullptr;
    }
    return LinkOf(hit);
}

std::vector<Orv::Ecs::EntityReference*> TargetHelper::GetAllEnemiesInDirection(const glm::vec3& position,
                                                                                const glm::vec3& direction,
                                                                                float maxDistance)
{
    auto& hits = RayHits();
    Engine::Physics::Physics::RaycastAll(position + EyeOffset, direction, hits, maxDistance, ShootMask);
    std::vector<Orv::Ecs::EntityReference*> links;
    // Links are not made unique: an object hit through two of its colliders appears twice, so a
    // caller that deals damage per link has to allow for that.
    for (const auto& hit : hits) {
        if (auto* link = LinkOf(hit)) {
            links.push_back(link);
        }
    }
    return links;
}

void TargetHelper::UpdateConeBorder(const ConeAttackTypeComponent& attackComponent, ConeAreaComponent& areaComponent)
{
    const Engine::Scene::Transform* pivot = areaComponent.Pivot.Get();
    if (pivot == nullptr) {
        return;
    }
    const glm::vec3 p = pivot->Position();
    const glm::vec3 f = pivot->Forward();
    const glm::vec3 s = glm::cross(f, Engine::Core::MathUtil::Up);
    const glm::vec3 far = p + attackComponent.Length * f;
    // `s` points left, so adding it gives the L points and subtracting it the R points. For a
    // pivot at the origin facing +Z with Width1 2, Width2 6 and Length 10, the corners are L1
    // (-1,0,0), R1 (1,0,0), L2 (-3,0,10) and R2 (3,0,10).
    areaComponent.L1Point = p + (attackComponent.Width1 / 2.0f) * s;
    areaComponent.R1Point = p - (attackComponent.Width1 / 2.0f) * s;
    areaComponent.L2Point = far + (attackComponent.Width2 / 2.0f) * s;
    areaComponent.R2Point = far - (attackComponent.Width2 / 2.0f) * s;
}

} // namespace Orv::Combat

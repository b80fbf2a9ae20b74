/*
 * Runs cone attacks through components on a separate area entity linked to its fighter. Start
 * gives the area a ReloadTimeComponent, which marks it as active, and a DelayComponent, which is
 * its remaining life. Strike acts whenever no ReloadingComponent is present, and End clears the
 * area once the delay has gone. The fighter's target block is lifted through EndAttackEvent, which
 * End sends and Release handles in a later run.
 */
#include "combat/ConeAttackSystem.h"

#include "combat/AttackByTypeRequest.h"
#include "combat/AttackEvent.h"
#include "combat/BlockTargetComponent.h"
#include "combat/ConeAreaComponent.h"
#include "combat/ConeAttackTypeComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TargetHelper.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/EntityLinkComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/ReloadTimeComponent.h"
#include "ecs/time/ReloadingComponent.h"
#include "hero/EndAttackEvent.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::DelayComponent;
using Orv::Ecs::EcsExtensions;
using Orv::Ecs::EntityLinkComponent;
using Orv::Ecs::ReloadingComponent;
using Orv::Ecs::ReloadTimeComponent;

namespace {

// The unsigned angle in degrees between a and b in the horizontal plane, negated when b lies clockwise of
// a seen from above.
float SignedAngle(const glm::vec3& a, const glm::vec3& b)
{
    // The product of both horizontal lengths; y is left out, so height does not affect the angle.
    const float lengths = std::sqrt((a.x * a.x + a.z * a.z) * (b.x * b.x + b.z * b.z));
    if (lengths < 1e-15f) {
        // A zero-length vector has no direction. The 0 counts as lying on the line and also avoids
        // a division by zero.
        return 0.0f;
    }
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const float cosine = std::clamp((a.x * b.x + a.z * b.z) / lengths, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
    // With a along +x and b along +z, 1 * 1 - 0 * 0 is positive and the result is 90; swapped, it
    // is -90.
    return a.x * b.z - a.z * b.x < 0.0f ? -angle : angle;
}

} // namespace

void ConeAttackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _attackByTypeFilter =
        &_world->GetFilter<Include<ConeAttackTypeComponent, AttackByTypeRequest, EffectsHolderComponent, OwnerTagComponent>>(32);
    // An active area whose next strike is due. The filter after it takes an active area whose life
    // is over; DelayComponent keeps the two apart.
    _reloadedAreaFilter = &_world->GetFilter<Include<ConeAreaComponent, ReloadTimeComponent, DelayComponent, EntityLinkComponent>,
                                             Exclude<ReloadingComponent>>(32);
    _deadAreaFilter =
        &_world->GetFilter<Include<ConeAreaComponent, ReloadTimeComponent, EntityLinkComponent>, Exclude<DelayComponent>>(32);
    // Not limited to cone fighters: any blocked entity that gets EndAttackEvent is unblocked.
    _endAttackFilter = &_world->GetFilter<Include<Orv::Hero::EndAttackEvent, BlockTargetComponent>>(32);
    _deadAttackerFilter = &_world->GetFilter<Include<ConeAttackTypeComponent, Orv::Ecs::OnDeathEvent>>(32);
    _disposeAttackerFilter = &_world->GetFilter<Include<ConeAttackTypeComponent, Orv::Ecs::DisposeRequest>>(32);
}

// Start comes before Strike so that a new area strikes in the same run. Release comes before End,
// so a fighter is unblocked in a later run than its area. Areas are deleted last, after the steps
// that read them.
void ConeAttackSystem::Run(SystemGroup&)
{
    Start();
    Strike();
    Release();
    End();
    RemoveAreas(*_disposeAttackerFilter);
    RemoveAreas(*_deadAttackerFilter);
}

void ConeAttackSystem::Start()
{
    auto& cones = _world->GetStore<ConeAttackTypeComponent>();
    auto& reloads = _world->GetStore<ReloadTimeComponent>();
    for (const std::int32_t fighter : *_attackByTypeFilter) {
        // Removed before the checks, so an ignored request does not stay behind and start an
        // attack later.
        _world->GetStore<AttackByTypeRequest>().Remove(fighter);
        const ConeAttackTypeComponent& cone = cones.Get(fighter);
        std::int32_t area = 0;
        // A request while the area is active would start a second set of strikes on one area: ignored.
        if (!cone.PackedConeArea.Unpack(_world, area) || reloads.Has(area)) {
            continue;
        }
        reloads.Add(area).ReloadTime = cone.TickDuration;
        _world->GetStore<DelayComponent>().Add(area).TimeLeft = cone.LifeTime;
        (void)EcsExtensions::TryAddComponent<BlockTargetComponent>(area, _world);
        (void)EcsExtensions::TryAddComponent<BlockTargetComponent>(fighter, _world);
    }
}

void ConeAttackSystem::Strike()
{
    auto& areas = _world->GetStore<ConeAreaComponent>();
    auto& links = _world->GetStore<EntityLinkComponent>();
    auto& targets = _world->GetStore<TargetComponent>();
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    for (const std::int32_t area : *_reloadedAreaFilter) {
        const float interval = _world->GetStore<ReloadTimeComponent>().Get(area).ReloadTime;
        // Set before the checks below, so a strike that finds no fighter or target still uses up
        // its interval instead of being tried again each run.
        _world->GetStore<ReloadingComponent>().Add(area) = ReloadingComponent{interval, interval};
        std::int32_t fighter = 0;
        if (!links.Get(area).Link.Unpack(_world, fighter)) {
            continue;
        }
        // The corners are computed anew just before they are tested, because the fighter may have
        // moved or turned since the last strike.
        TargetHelper::UpdateConeBorder(_world->GetStore<ConeAttackTypeComponent>().Get(fighter), areas.Get(area));
        std::int32_t target = 0;
        const auto* targetComponent = targets.TryGet(fighter);
        if (targetComponent == nullptr || !targetComponent->Target.Unpack(_world, target)) {
            continue;
        }
        const auto* transform = transforms.TryGet(target);
        auto* targetTransform = transform != nullptr ? transform->Transform.Get() : nullptr;
        if (targetTransform != nullptr && CheckPositionInArea(area, targetTransform->Position())) {
            const auto* owner = _world->GetStore<OwnerTagComponent>().TryGet(fighter);
            // The event names the area as the attacking entity, while the hit effect is played for
            // the fighter. A fighter without an owner tag strikes as Owner::None.
            EcsExtensions::SendEvent<AttackEvent>(
                _world, AttackEvent{_world->Pack(area), targetComponent->Target,
                                    owner != nullptr ? owner->Owner : Orv::Ecs::Owner::None});
            EffectsHelper::PlayHitEffect(_world, fighter, target, EffectPositionType::Middle, Orv::Core::EffectType::BasicHit);
        }
    }
}

void ConeAttackSystem::Release()
{
    auto& blocks = _world->GetStore<BlockTargetComponent>();
    for (const std::int32_t entity : *_endAttackFilter) {
        blocks.Remove(entity);
    }
}

void ConeAttackSystem::End()
{
    auto& links = _world->GetStore<EntityLinkComponent>();
    for (const std::int32_t area : *_deadAreaFilter) {
        std::int32_t fighter = 0;
        // The fighter may be gone already; the area is cleared all the same.
        if (links.Get(area).Link.Unpack(_world, fighter)) {
            EcsExtensions::SendEvent<Orv::Hero::EndAttackEvent>(fighter, Orv::Hero::EndAttackEvent{}, _world);
        }
        _world->GetStore<ReloadingComponent>().Remove(area);
        // Makes the area idle again: Start refuses requests while this component is present. The
        // area entity itself is kept for the next attack.
        _world->GetStore<ReloadTimeComponent>().Remove(area);
        _world->GetStore<BlockTargetComponent>().Remove(area);
    }
}

// Deletes the area of each fighter in the filter. A fighter that is both disposed of and dead
// passes through twice; the second time its handle no longer unpacks.
void ConeAttackSystem::RemoveAreas(Filter& fighters)
{
    auto& cones = _world->GetStore<ConeAttackTypeComponent>();
    for (const std::int32_t fighter : fighters) {
        std::int32_t area = 0;
        if (cones.Get(fighter).PackedConeArea.Unpack(_world, area)) {
            _world->DeleteEntity(area);
        }
    }
}

bool ConeAttackSystem::CheckPositionInArea(std::int32_t area, const glm::vec3& position) const
{
    const ConeAreaComponent& cone = _world->GetStore<ConeAreaComponent>().Get(area);
    auto* pivot = cone.Pivot.Get();
    if (pivot == nullptr) {
        return false;
    }
    const glm::vec3 origin = pivot->Position();
    // Negative means behind the pivot; a point exactly beside it gives 0 and passes.
    if (glm::dot(position - origin, pivot->Forward()) < 0.0f) {
        return false;
    }
    // A point between the edge lines sees them on opposite sides, so the signs differ. With L1
    // (-1,0,0), L2 (-2,0,4), R1 (1,0,0) and R2 (2,0,4), the point (0,0,2) gives left positive and
    // right negative and is inside; (5,0,2) gives two positive angles and is outside.
    const float left = SignedAngle(position - cone.L1Point, cone.L2Point - cone.L1Point);
    const float right = SignedAngle(position - cone.R1Point, cone.R2Point - cone.R1Point);
    if ((left < 0.0f && right < 0.0f) || (left > 0.0f && right > 0.0f)) {
        return false;
    }
    const glm::vec3 edge = cone.R2Point - cone.L2Point;
    // This is the squared length, which the projection below divides by.
    const float edgeLength = glm::dot(edge, edge);
    glm::vec3 far = cone.L2Point;
    // Projects the point onto the line of the far edge. With the corners above, (0,0,2) gives 8 /
    // 16 = 0.5 and far becomes (0,0,4). If the far corners coincide, L2Point is used and nothing
    // is divided by zero.
    if (edgeLength >= std::numeric_limits<float>::min()) {
        far += edge * (glm::dot(position - cone.L2Point, edge) / edgeLength);
    }
    // The reach is measured towards the point's own projection, here 2 against 4. Unlike the edge
    // test, these distances include height.
    return glm::distance(position, origin) <= glm::distance(origin, far);
}

} // namespace Orv::Combat

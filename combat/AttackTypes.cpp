/*
 * Turns an attack-type record into components on a fighter. AddTypeComponent branches on the
 * record's kind; simple kinds are handled in place, while projectiles and bombs share
 * AddProjectile and cones go through AddCone. The cone is the one kind that also creates a second
 * entity, and the one that can fail on what the fighter holds.
 */
#include "combat/AttackTypes.h"

#include "combat/AbilityHelper.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BombComponent.h"
#include "combat/CapturingAttackTypeComponent.h"
#include "combat/ConeAreaComponent.h"
#include "combat/ConeAttackTypeComponent.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/ExplosionAttackComponent.h"
#include "combat/MeleeAttackComponent.h"
#include "combat/ProjectileAttackComponent.h"
#include "combat/RadiusAttackTypeComponent.h"
#include "combat/SquareAttackTypeComponent.h"
#include "combat/TargetHelper.h"
#include "ecs/links/EntityLinkComponent.h"

#include <stdexcept>
#include <string>

namespace Orv::Combat {

using Engine::Ecs::World;
using namespace Orv::Core;

namespace {

template <typename T>
T& Add(World* world, std::int32_t entity)
{
    return world->GetStore<T>().Add(entity);
}

// Also used for bombs, whose record is passed as its projectile base, so a change here reaches
// both kinds.
void AddProjectile(const ProjectileAttackType& type, World* world, std::int32_t entity)
{
    auto& projectile = Add<ProjectileAttackComponent>(world, entity);
    projectile.ProjectileId = type.ProjectileId;
    projectile.Count = type.Count;
    projectile.SpreadRadius = type.SpreadRadius;
    projectile.HasGuaranteedAngle = type.HasGuaranteedAngle;
    projectile.GuaranteedSpreadRadius = type.GuaranteedSpreadRadius;
    Add<RadiusAttackTypeComponent>(world, entity);
}

void AddCone(const ConeAttackType& type, World* world, std::int32_t entity)
{
    Add<RadiusAttackTypeComponent>(world, entity);
    ConeAttackTypeComponent cone{type.Width1, type.Width2, type.Length, type.Lifetime, type.TickDuration, {}};
    const auto* holder = world->GetStore<EffectsHolderComponent>().TryGet(entity);
    const EffectHolderProvider* provider = holder != nullptr ? holder->Holder.Get() : nullptr;
    // A missing holder, a dead provider and an absent anchor all end as a null pivot, so one check
    // covers the three.
    Engine::Scene::Transform* pivot = provider != nullptr ? provider->GetPosition(EffectPositionType::Projectile) : nullptr;
    // Checked before the area entity is created, so a failure leaves no area behind without a
    // fighter.
    if (pivot == nullptr) {
        throw std::invalid_argument("[Attack type]: the cone fighter " + std::to_string(entity) +
                                    " has no live effect anchors to hang its cone area on");
    }
    const std::int32_t area = world->NewEntity();
    auto& areaComponent = Add<ConeAreaComponent>(world, area);
    areaComponent.Pivot.Reset(pivot);
    Add<Orv::Ecs::EntityLinkComponent>(world, area).Link = world->Pack(entity);
    // The area could not be linked when the cone was built. The link must be set before the cone
    // is copied into the store below, or the stored copy would lack it; with the area's
    // EntityLinkComponent, each side can then find the other.
    cone.PackedConeArea = world->Pack(area);
    Add<ConeAttackTypeComponent>(world, entity) = cone;
    TargetHelper::UpdateConeBorder(cone, world->GetStore<ConeAreaComponent>().Get(area));
    std::int32_t ability = 0;
    // The basic ability has to be linked and filled in before this call. If there is no link or it
    // does not resolve, the area still exists but no damage data is copied to it here, and
    // AttackSystem skips attackers without DamageDealerComponent.
    if (world->GetStore<BasicAbilityLinkComponent>().Has(entity) &&
        AbilityHelper::GetBasicAbilityValueByLink(world, entity, ability)) {
        AbilityHelper::CopyDamageDealerData(world, ability, area);
    }
}

} // namespace

void AttackTypes::AddTypeComponent(const AttackType& attackType, World* world, std::int32_t entity)
{
    // The casts below are unchecked, so Kind must match the record's real class. There is no
    // default branch: a kind not listed adds nothing and raises no error.
    switch (attackType.Kind()) {
    case AttackKind::Explosion: {
        const auto& type = static_cast<const ExplosionAttackType&>(attackType);
        Add<ExplosionAttackComponent>(world, entity) =
            ExplosionAttackComponent{type.DieAfterExplosion, type.AttackDelay, type.ExplosionParticles};
        Add<RadiusAttackTypeComponent>(world, entity);
        break;
    }
    case AttackKind::Capturing:
        Add<CapturingAttackTypeComponent>(world, entity);
        break;
    case AttackKind::Cone:
        AddCone(static_cast<const ConeAttackType&>(attackType), world, entity);
        break;
    case AttackKind::Melee:
        Add<MeleeAttackComponent>(world, entity);
        Add<RadiusAttackTypeComponent>(world, entity);
        break;
    case AttackKind::Projectile:
        AddProjectile(static_cast<const ProjectileAttackType&>(attackType), world, entity);
        break;
    case AttackKind::Square:
        Add<SquareAttackTypeComponent>(world, entity);
        break;
    case AttackKind::ProjectileBomb: {
        const auto& type = static_cast<const ProjectileBombAttackType&>(attackType);
        // The projectile part includes RadiusAttackTypeComponent, so adding that again here would
        // put it on the fighter twice.
        AddProjectile(type, world, entity);
        auto& bomb = Add<BombComponent>(world, entity);
        bomb.ExplosionId = type.ExplosionId;
        bomb.ExplosionRadius = type.DamageRadius;
        break;
    }
    }
}

} // namespace Orv::Combat

/*
 * Run takes each fighter that has a strike request, works out one launch point and one aim point
 * for the whole volley, and creates a new entity per shot. The spawn request, the bomb data and
 * the hit effect are all put on that same entity, which is later turned into the projectile, so
 * whatever is added here flies with it. The strike request is removed only once the volley is
 * made; each early exit leaves it for a later run.
 */
#include "combat/ProjectileAttackSystem.h"

#include "combat/AttackByTypeRequest.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BombComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/HitEffectComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/ProjectileAttackComponent.h"
#include "combat/ProjectileSpawnRequest.h"
#include "combat/TargetComponent.h"
#include "ecs/links/TransformComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void ProjectileAttackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _attackByTypeFilter = &_world->GetFilter<Include<ProjectileAttackComponent, TargetComponent, AttackByTypeRequest,
                                                     EffectsHolderComponent, BasicAbilityLinkComponent, OwnerTagComponent>>(32);
}

void ProjectileAttackSystem::Run(SystemGroup&)
{
    auto& attacks = _world->GetStore<ProjectileAttackComponent>();
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    for (const std::int32_t fighter : *_attackByTypeFilter) {
        std::int32_t target = 0;
        if (!_world->GetStore<TargetComponent>().Get(fighter).Target.Unpack(_world, target)) {
            continue;  // the request waits for the fighter's next target
        }
        auto* holder = _world->GetStore<EffectsHolderComponent>().Get(fighter).Holder.Get();
        auto* anchor = holder != nullptr ? holder->GetPosition(EffectPositionType::Projectile) : nullptr;
        const auto* targetTransform = transforms.TryGet(target);
        auto* aimTransform = targetTransform != nullptr ? targetTransform->Transform.Get() : nullptr;
        // A missing holder, anchor or target transform also keeps the request, so the strike is
        // tried again on the next run.
        if (anchor == nullptr || aimTransform == nullptr) {
            continue;
        }
        const glm::vec3 launch = anchor->Position();
        // The height comes from the anchor: launched from (0, 1.5, 0) at a target standing at (4,
        // 0, 3), the aim is (4, 1.5, 3).
        const glm::vec3 aim{aimTransform->Position().x, launch.y, aimTransform->Position().z};
        // Read in place: a copy would copy the projectile id for every volley. The adds below touch other stores.
        const ProjectileAttackComponent& attack = attacks.Get(fighter);
        // A Count of zero makes no shots, yet the request below is still used up.
        for (std::int32_t i = 0; i < attack.Count; ++i) {
            const std::int32_t shot = _world->NewEntity();
            auto& request = _world->GetStore<ProjectileSpawnRequest>().Add(shot);
            request.Id = attack.ProjectileId;
            request.Position = launch;
            request.TargetPosition = aim;
            request.TargetSpreadRadius = i == 0 && attack.HasGuaranteedAngle ? attack.GuaranteedSpreadRadius : attack.SpreadRadius;
            // The source is the linked ability and not the fighter, so that is the entity whose
            // damage data the projectile copies.
            request.Source = _world->GetStore<BasicAbilityLinkComponent>().Get(fighter).AbilityEntity;
            request.Owner = _world->GetStore<OwnerTagComponent>().Get(fighter).Owner;
            if (const auto* bomb = _world->GetStore<BombComponent>().TryGet(fighter)) {
                // Copied by value first, because the Add below goes to the same store and may move
                // the component the pointer refers to.
                BombComponent copy = *bomb;
                const auto* filter = _world->GetStore<CanHasTargetComponent>().TryGet(fighter);
                // The filter is set anew for each shot from the fighter's own component; a fighter
                // without one gives its bomb a null filter.
                copy.TargetFilter = filter != nullptr ? filter->TargetFilter : nullptr;
                _world->GetStore<BombComponent>().Add(shot) = copy;
            }
            // The hit effect travels with the shot, its sound does not.
            EffectsHelper::TryCopyHitEffect(_world, fighter, shot);
        }
        _world->GetStore<AttackByTypeRequest>().Remove(fighter);
    }
}

} // namespace Orv::Combat

/*
 * Runs an exploding enemy's attack as two steps joined by a delayed event. Run turns an
 * AttackByTypeRequest into a wind-up, marked by ExplosionPendingComponent, and sends an
 * ExplodeEvent with the enemy's delay; when the event reaches the explosion filter, Explode deals
 * the damage, plays the effects and clears the mark. The mark is what keeps wind-ups from
 * overlapping, so Explode must clear it whether or not the target was hit. Reach and damage are
 * read from the ability entity the enemy links to, not from the enemy.
 */
#include "combat/ExplosionAttackSystem.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/AttackByTypeRequest.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/DamageDealerComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/ExplodeEvent.h"
#include "combat/PrewarmEffectRequest.h"
#include "combat/ExplosionAttackComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/TargetComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/ProjectilesHolderConfig.h"
#include "core/services/SharedData.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/TransformComponent.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/EndAttackEvent.h"

#include <glm/geometric.hpp>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

namespace {

// On an enemy whose blast is on its way: it strikes once per wind-up.
struct ExplosionPendingComponent {};

// An enemy without an animator component or a live animator is skipped quietly, so its attack goes
// on without the animation.
void SetTrigger(World* world, std::int32_t enemy, int trigger)
{
    if (const auto* animator = world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(enemy)) {
        if (auto* view = animator->Animator.Get()) {
            view->SetTrigger(trigger);
        }
    }
}

// Null when the entity has no transform component or the component's link is empty; callers must
// check.
Engine::Scene::Transform* TransformOf(World* world, std::int32_t entity)
{
    const auto* transform = world->GetStore<Orv::Ecs::TransformComponent>().TryGet(entity);
    return transform != nullptr ? transform->Transform.Get() : nullptr;
}

} // namespace

void ExplosionAttackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    const auto* shared = systems.GetShared<Orv::Core::SharedData>();
    const auto* storage = shared != nullptr ? shared->GlobalConfigStorage : nullptr;
    // The configuration is optional here: without it the blasts only lose their sound.
    _explosions = storage != nullptr ? storage->ExplosionsHolderConfig.get() : nullptr;
    _attackByTypeFilter = &_world->GetFilter<
        Include<ExplosionAttackComponent, TargetComponent, AttackByTypeRequest, OwnerTagComponent, BasicAbilityLinkComponent>>(32);
    // Target and owner are not required, unlike in the filter above, because they may be gone by
    // the time of the blast; Explode looks them up with TryGet.
    _explosionFilter = &_world->GetFilter<Include<ExplodeEvent, ExplosionAttackComponent, BasicAbilityLinkComponent>>(32);
    _explodersFilter = &_world->GetFilter<Include<ExplosionAttackComponent>>();
    _goingToExplode = Engine::Anim::Animator::StringToHash("GoingToExplode");
    _explode = Engine::Anim::Animator::StringToHash("Explode");
}

void ExplosionAttackSystem::Run(SystemGroup&)
{
    auto& attacks = _world->GetStore<ExplosionAttackComponent>();
    auto& pending = _world->GetStore<ExplosionPendingComponent>();
    for (const std::int32_t enemy : *_attackByTypeFilter) {
        // Removed before the pending check, or a request made during a wind-up would wait on the
        // enemy and start another one after the blast.
        _world->GetStore<AttackByTypeRequest>().Remove(enemy);
        // With a delay of 1.5 seconds, a request at 0 starts the wind-up and one at 1 is dropped.
        if (pending.Has(enemy)) {
            continue;
        }
        pending.Add(enemy);
        EcsExtensions::SendEventWithDelay<ExplodeEvent>(enemy, ExplodeEvent{}, _world, attacks.Get(enemy).ExplosionDelay);
        SetTrigger(_world, enemy, _goingToExplode);
    }
    // Blasts come after requests, so a request handled in the same run as the blast still finds
    // the mark and is dropped.
    for (const std::int32_t enemy : *_explosionFilter) {
        Explode(enemy);
    }
    if (!_explosionPrewarmed) {
        // Once, for the exploding enemies of the first frame that has any: their blasts' particle pools.
        for (const std::int32_t enemy : *_explodersFilter) {
            auto& request = Orv::Ecs::EcsExtensions::CreateEntityWith<PrewarmEffectRequest>(_world);
            request.EffectPath = attacks.Get(enemy).ExplosionParticles;
            request.MaxAmount = PrewarmAmount;
            _explosionPrewarmed = true;
        }
    }
}

void ExplosionAttackSystem::Explode(std::int32_t enemy)
{
    SetTrigger(_world, enemy, _explode);
    // The blast does not look at the enemy's death: one killed during its wind-up still goes off.
    std::int32_t ability = 0;
    // Both ids are meaningful only inside the branch below, where the two Unpack calls have
    // succeeded.
    std::int32_t target = 0;
    const auto* targetComponent = _world->GetStore<TargetComponent>().TryGet(enemy);
    if (targetComponent != nullptr && _world->GetStore<BasicAbilityLinkComponent>().Get(enemy).AbilityEntity.Unpack(_world, ability) &&
        targetComponent->Target.Unpack(_world, target)) {
        auto* from = TransformOf(_world, enemy);
        auto* to = TransformOf(_world, target);
        // Distance is measured at the blast, not at the wind-up, so a target can walk out of it.
        // The limit is inclusive: with a MaxDistance of 3, a target at 3 is hit and one at 3.1 is
        // not. Height counts, as the full positions are compared.
        const float reach = _world->GetStore<Orv::Hero::BasicAbilityComponent>().Get(ability).MaxDistance;
        if (from != nullptr && to != nullptr && glm::distance(from->Position(), to->Position()) <= reach) {
            // Without an owner tag the damage counts as the enemy side's.
            const auto* owner = _world->GetStore<OwnerTagComponent>().TryGet(enemy);
            EcsExtensions::SendEvent<ApplyDamageEvent>(
                _world, ApplyDamageEvent{targetComponent->Target, {}, owner != nullptr ? owner->Owner : Orv::Ecs::Owner::Enemy,
                                         _world->GetStore<DamageDealerComponent>().Get(ability).Damage});
            EffectsHelper::PlayHitEffect(_world, enemy, target, EffectPositionType::Middle, Orv::Core::EffectType::BasicHit);
        }
    }
    // The blast is seen and heard even when nobody was in reach; it needs only the enemy's own
    // transform. The quaternion is given w first, so it is the identity.
    if (auto* transform = TransformOf(_world, enemy)) {
        Orv::Core::WorldExtension::PlayParticleEffect(_world, _world->GetStore<ExplosionAttackComponent>().Get(enemy).ExplosionParticles,
                                                      transform->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        if (_explosions != nullptr) {
            Orv::Core::WorldExtension::PlayAudio(_world, _explosions->ExplosionSound, transform->Position());
        }
    }
    // From here a surviving enemy can start a new wind-up; left in place, the mark would make Run
    // drop its later requests.
    _world->GetStore<ExplosionPendingComponent>().Remove(enemy);
    if (_world->GetStore<ExplosionAttackComponent>().Get(enemy).DieAfter) {
        // An enemy already on its way out (killed during the wind-up) keeps the request it has.
        (void)EcsExtensions::TryAddComponent<Orv::Ecs::DisposeRequest>(enemy, _world);
    } else {
        EcsExtensions::SendEventWithDelay<Orv::Hero::EndAttackEvent>(enemy, Orv::Hero::EndAttackEvent{}, _world, EndAttackDelay);
    }
}

} // namespace Orv::Combat

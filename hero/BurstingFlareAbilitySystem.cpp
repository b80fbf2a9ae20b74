/*
 * Runs the hero's flare ability: a use picks its victims in a box ahead of the owner, and the
 * clip's attack events then strike that same group one after another. StartUse stores the
 * direction, origin and victim group on the ability entity and makes one delayed command entity
 * per matching clip event. When a command's delay is gone, Run hands its parameter to Attack,
 * which damages each victim and throws it onto the centre line of the box. The hits read what the
 * use stored, so the use must come first.
 */
#include "hero/BurstingFlareAbilitySystem.h"

#include "hero/AbilityComponent.h"
#include "hero/AbilityKindComponents.h"
#include "hero/AbilityUse.h"
#include "hero/AnimationCommandRequest.h"
#include "hero/DirectionComponent.h"
#include "hero/UseAbilityEvent.h"

#include "combat/AoETargetGroupComponent.h"
#include "combat/ApplyDamageEvent.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/CastBuffEvent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/TargetComponent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/EntityLinkComponent.h"
#include "ecs/links/EntityReference.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/utils/AnimatorHelper.h"
#include "engine/core/MathUtil.h"
#include "engine/ecs/WorldRandom.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};

} // namespace

void BurstingFlareAbilitySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorldPtr();
    _uses = &_world->GetFilter<Include<UseAbilityEvent, BurstingFlareAbilityComponent, AbilityComponent>>();
    // Commands carry an empty flare component as their mark, so the request and the link are what
    // tell them from the ability itself.
    _commands = &_world->GetFilter<Include<BurstingFlareAbilityComponent, AnimationCommandRequest, Orv::Ecs::EntityLinkComponent>,
                                   Exclude<Orv::Ecs::DelayComponent>>();
}

void BurstingFlareAbilitySystem::Run(SystemGroup&)
{
    _due.clear();
    // The entities are collected before any work because StartUse creates and deletes entities,
    // which could change the filter during the walk.
    for (const std::int32_t ability : *_uses) {
        _due.push_back(ability);
    }
    for (const std::int32_t ability : _due) {
        StartUse(ability);
    }
    _due.clear();
    // A command made by the loop above still holds its delay, even one of 0 seconds, so it cannot
    // fire in the run that created it.
    for (const std::int32_t command : *_commands) {
        _due.push_back(command);
    }
    for (const std::int32_t command : _due) {
        const auto link = _world->GetStore<Orv::Ecs::EntityLinkComponent>().Get(command).Link;
        std::int32_t ability = NoEntity;
        if (link.Unpack(_world.get(), ability)) {
            // Copied, since Attack creates entities and may move the store that holds the string.
            const std::string param = _world->GetStore<AnimationCommandRequest>().Get(command).Param;
            Attack(ability, param);
        }
        // Deleted even when the ability is gone, so a command fires at most once and none is left
        // behind.
        _world->DeleteEntity(command);
    }
}

void BurstingFlareAbilitySystem::StartUse(std::int32_t ability)
{
    World* world = _world.get();
    std::int32_t owner = NoEntity;
    if (!AbilityUse::TryGetOwner(world, ability, owner)) {
        return;
    }
    // A copy, because each command below adds to this same store and could leave a reference
    // dangling.
    const BurstingFlareAbilityComponent flare = world->GetStore<BurstingFlareAbilityComponent>().Get(ability);
    const glm::vec3 direction = AbilityUse::Facing(world, owner);
    const auto* transform = AbilityUse::TransformOf(world, owner);
    const glm::vec3 origin = transform != nullptr ? transform->Position() : glm::vec3(0.0f);

    AbilityUse::BeginAttack(world, owner, ability, flare.AnimationId, flare.Clip != nullptr ? flare.Clip->Length : 0.0f);
    if (flare.Clip != nullptr) {
        // Only events whose string parameter is among the attack names become hits. A listed event
        // at 0.4 seconds gives a command with a delay of 0.4. Without a clip there are no hits and
        // the attack lasts 0 seconds.
        for (const auto& event : flare.Clip->Events) {
            if (std::find(flare.AttackEventNames.begin(), flare.AttackEventNames.end(), event.StringParameter) !=
                flare.AttackEventNames.end()) {
                AbilityUse::CreateCommand<BurstingFlareAbilityComponent>(world, ability, event.StringParameter, event.Time);
            }
        }
    }
    // Direction and origin are fixed at the start of the use, so later hits keep this line even if
    // the owner turns or moves. ApplyDamage and Throw fetch them without a check, so they must be
    // set before the first hit.
    EcsExtensions::GetOrAddComponent<DirectionComponent>(ability, world).Direction = direction;
    EcsExtensions::GetOrAddComponent<Orv::Ecs::PositionComponent>(ability, world).Position = origin;
    FindVictims(ability, origin, direction);
}

void BurstingFlareAbilitySystem::FindVictims(std::int32_t ability, const glm::vec3& origin, const glm::vec3& direction)
{
    World* world = _world.get();
    const auto& flare = world->GetStore<BurstingFlareAbilityComponent>().Get(ability);
    const float distance = flare.LevelData != nullptr ? flare.LevelData->Distance : 0.0f;
    const float width = flare.LevelData != nullptr ? flare.LevelData->Width : 0.0f;
    const auto* search = world->GetStore<Orv::Combat::CanHasTargetComponent>().TryGet(ability);
    const Filter* candidates = search != nullptr ? search->TargetFilter : nullptr;

    std::vector<PackedEntity> victims;
    _overlaps.clear();
    // The box begins at the origin and rests on its height. With distance 6 and width 2 facing z,
    // the centre is 1 up and 3 ahead and the half extents are 1, 1 and 3, which covers 0 to 6
    // ahead, 1 to either side and 0 to 2 in height.
    const glm::vec3 center = origin + Up * (width * 0.5f) + direction * (distance * 0.5f);
    // A zero direction gives no rotation to look along, so the box stays unrotated around the
    // origin.
    const glm::quat rotation = glm::length(direction) > 1e-5f ? Engine::Core::MathUtil::LookRotation(direction, Up)
                                                              : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    Engine::Physics::Physics::OverlapBox(center, glm::vec3(width, width, distance) * 0.5f, rotation, _overlaps);
    for (auto* collider : _overlaps) {
        const auto* reference = collider->GetGameObject().GetComponent<Orv::Ecs::EntityReference>();
        std::int32_t entity = NoEntity;
        // Colliders without an entity, with a dead one or with one outside the ability's target
        // filter are passed over; without a filter nobody qualifies.
        if (reference == nullptr || !reference->Entity.Unpack(world, entity) || candidates == nullptr ||
            !candidates->Contains(entity)) {
            continue;
        }
        // One entry per victim, not per collider: a unit with a body and a head collider is hit once a hit.
        const PackedEntity packed = world->Pack(entity);
        if (std::find(victims.begin(), victims.end(), packed) == victims.end()) {
            victims.push_back(packed);
        }
    }

    auto& targets = world->GetStore<Orv::Combat::TargetComponent>();
    // The group of the previous use is deleted here, as nothing would refer to it once the link is
    // replaced. A target that is not a group is left alive.
    if (const auto* held = targets.TryGet(ability)) {
        std::int32_t old = NoEntity;
        if (held->Target.Unpack(world, old) && world->GetStore<Orv::Combat::AoETargetGroupComponent>().Has(old)) {
            world->DeleteEntity(old);
        }
    }
    if (!victims.empty()) {
        const std::int32_t group = world->NewEntity();
        world->GetStore<Orv::Combat::AoETargetGroupComponent>().Add(group).Targets = std::move(victims);
        EcsExtensions::GetOrAddComponent<Orv::Combat::TargetComponent>(ability, world).Target = world->Pack(group);
    }
}

void BurstingFlareAbilitySystem::Attack(std::int32_t ability, const std::string& param)
{
    World* world = _world.get();
    const auto* target = world->GetStore<Orv::Combat::TargetComponent>().TryGet(ability);
    if (target == nullptr) {
        return;
    }
    const auto& flare = world->GetStore<BurstingFlareAbilityComponent>().Get(ability);
    const auto name = std::find(flare.AttackEventNames.begin(), flare.AttackEventNames.end(), param);
    if (name == flare.AttackEventNames.end() || flare.LevelData == nullptr) {
        return;
    }
    // The position in the name list is the attack number that selects the damage: the second name
    // gives 1. If a name is listed twice, the first position counts.
    const int number = static_cast<int>(name - flare.AttackEventNames.begin());
    const float damage = static_cast<float>(flare.LevelData->GetDamageForAttack(number));
    const auto* multiplierComponent = world->GetStore<Orv::Combat::DamageMultiplierComponent>().TryGet(ability);
    const float multiplier = multiplierComponent != nullptr ? multiplierComponent->Multiplier : 1.0f;

    // Copied out of the component, because the calls below create entities and may move its store.
    const PackedEntity targetEntity = target->Target;
    std::int32_t group = NoEntity;
    if (targetEntity.Unpack(world, group) && world->GetStore<Orv::Combat::AoETargetGroupComponent>().Has(group)) {
        // A copy: the damage and the throw make entities, which may move the group's store.
        const std::vector<PackedEntity> victims = world->GetStore<Orv::Combat::AoETargetGroupComponent>().Get(group).Targets;
        for (const PackedEntity& victim : victims) {
            ApplyDamage(ability, damage, multiplier, victim);
            Throw(ability, victim);
        }
        return;
    }
    // A target that is not a group is struck directly as a single victim.
    ApplyDamage(ability, damage, multiplier, targetEntity);
    Throw(ability, targetEntity);
}

void BurstingFlareAbilitySystem::ApplyDamage(std::int32_t ability, float damage, float multiplier, const PackedEntity& victim)
{
    World* world = _world.get();
    const PackedEntity attacker = world->Pack(ability);
    if (const auto* caster = world->GetStore<Orv::Combat::BuffCasterComponent>().TryGet(ability)) {
        EcsExtensions::SendEvent(world, Orv::Combat::CastBuffEvent{attacker, victim, Orv::Ecs::Owner::Player, caster->BuffTypes});
    }
    // Every victim gets a hit entity of its own that carries the multiplier alongside the damage
    // event.
    const std::int32_t hit = world->NewEntity();
    world->GetStore<Orv::Combat::DamageMultiplierComponent>().Add(hit).Multiplier = multiplier;
    // The ability is named as the attacker only when it can deal critical strikes; otherwise the
    // event carries an empty entity.
    const bool canCrit = world->GetStore<Orv::Combat::CriticalStrikeDealer>().Has(ability);
    EcsExtensions::SendEvent(world,
                             Orv::Combat::ApplyDamageEvent{victim, canCrit ? attacker : PackedEntity{}, Orv::Ecs::Owner::Player, damage},
                             world->Pack(hit));
    // The events above are sent in any case; only the effect needs a living victim, for its
    // position and transform.
    std::int32_t entity = NoEntity;
    if (!victim.Unpack(world, entity)) {
        return;
    }
    const glm::vec3 position =
        Orv::Combat::EffectsHelper::GetSpawnPositionWithCameraOffset(world, entity, Orv::Combat::EffectPositionType::Middle);
    const glm::vec3 direction = world->GetStore<DirectionComponent>().Get(ability).Direction;
    const glm::quat rotation = glm::length(direction) > 1e-5f ? Engine::Core::MathUtil::LookRotation(direction, Up)
                                                              : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    Orv::Core::WorldExtension::PlayParticleEffect(world, Orv::Core::EffectType::MassiveHit, position, rotation,
                                                  AbilityUse::TransformOf(world, entity));
}

void BurstingFlareAbilitySystem::Throw(std::int32_t ability, const PackedEntity& victim)
{
    World* world = _world.get();
    std::int32_t entity = NoEntity;
    if (!victim.Unpack(world, entity)) {
        return;
    }
    auto* transform = AbilityUse::TransformOf(world, entity);
    if (transform == nullptr) {
        return;
    }
    // An earlier hit may still have this victim in the air, and two jumps must not move one
    // transform at once.
    Engine::Tween::KillTweens(transform, false);
    const glm::vec3 origin = world->GetStore<Orv::Ecs::PositionComponent>().Get(ability).Position;
    const glm::vec3 direction = world->GetStore<DirectionComponent>().Get(ability).Direction;
    const float length = glm::length(direction);
    const glm::vec3 line = length > 1e-5f ? direction / length : glm::vec3(0.0f);
    // Projects the victim onto the attack line. From origin 0 along z, a victim at x 2, z 5 gets
    // the point x 0, z 5, so it lands 2 to the side of where it stood. With a zero direction the
    // point is the origin.
    const glm::vec3 point = origin + line * glm::dot(transform->Position() - origin, line);
    const auto& flare = world->GetStore<BurstingFlareAbilityComponent>().Get(ability);
    const float clipLength = flare.Clip != nullptr ? flare.Clip->Length : 0.0f;
    // A third of the clip plus a random part, so victims thrown together do not all land together.
    // A clip of 1.5 seconds gives between 0.6 and 1.0.
    const float duration = clipLength / 3.0f + world->GetResource<Engine::Ecs::WorldRandom>().Range(0.1f, 0.5f);
    auto jump = Engine::Tween::Jump(*transform, glm::vec3(point.x, 0.0f, point.z), flare.JumpPower, 1, duration);

    const auto* animatorComponent = world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(entity);
    if (auto* animator = animatorComponent != nullptr ? animatorComponent->Animator.Get() : nullptr) {
        animator->SetBool(Orv::Ecs::AnimatorHelper::FlipHash, true);
    }
    // The tween can outlast both the world and the victim, so the callback keeps only a weak
    // pointer and the packed entity, and looks the animator up again on landing.
    std::weak_ptr<World> weakWorld = _world;
    jump->OnComplete([weakWorld, victim] {
        const auto alive = weakWorld.lock();
        std::int32_t landed = NoEntity;
        if (alive == nullptr || !victim.Unpack(alive.get(), landed)) {
            return;
        }
        const auto* landedAnimator = alive->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(landed);
        if (auto* animator = landedAnimator != nullptr ? landedAnimator->Animator.Get() : nullptr) {
            animator->SetBool(Orv::Ecs::AnimatorHelper::FlipHash, false);
        }
    });
}

} // namespace Orv::Hero

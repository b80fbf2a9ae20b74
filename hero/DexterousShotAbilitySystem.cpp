/*
 * Splits a use into entities that later runs pick up: one mover that carries the dash, and one
 * delayed command per shot. Run starts new uses, then fires the commands whose delay is gone, then
 * ends dashes that arrived or lost their hero. StartUse switches layer collisions off and notes
 * them on the mover, and EndDash gives back what was noted before deleting it. Shots hold no link
 * to the mover, so they go on if the dash ends early.
 */
#include "hero/DexterousShotAbilitySystem.h"

#include "hero/AbilityComponent.h"
#include "hero/AbilityKindComponents.h"
#include "hero/AbilityUse.h"
#include "hero/AnimationCommandRequest.h"
#include "hero/DexterousDashComponent.h"
#include "hero/UseAbilityEvent.h"

#include "combat/AttackEvent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/CastBuffEvent.h"
#include "combat/TargetHelper.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/EntityLinkComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void DexterousShotAbilitySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _uses = &_world->GetFilter<Include<UseAbilityEvent, DexterousShotAbilityComponent, AbilityComponent>>();
    // Movers carry the ability component too, but no AnimationCommandRequest, so they don't match
    // here. A command stays out of this filter while it has a DelayComponent.
    _shots = &_world->GetFilter<Include<DexterousShotAbilityComponent, AnimationCommandRequest, Orv::Ecs::EntityLinkComponent>,
                                Exclude<Orv::Ecs::DelayComponent>>();
    _arrived = &_world->GetFilter<Include<DexterousShotAbilityComponent, Orv::Ecs::DestinationReachedComponent,
                                          Orv::Ecs::PositionComponent>>();
    _dashes = &_world->GetFilter<Include<DexterousDashComponent>>();
}

void DexterousShotAbilitySystem::Destroy(SystemGroup&)
{
    // The layer table outlives the battle: dashes cut short by the unload give their switches back.
    _switches.RestoreAll();
}

void DexterousShotAbilitySystem::Run(SystemGroup&)
{
    // Each stage first copies its entities into _due, because the handlers create and delete
    // entities, which can change a filter while it is being walked.
    _due.clear();
    for (const std::int32_t ability : *_uses) {
        _due.push_back(ability);
    }
    for (const std::int32_t ability : _due) {
        StartUse(ability);
    }

    _due.clear();
    for (const std::int32_t command : *_shots) {
        _due.push_back(command);
    }
    for (const std::int32_t command : _due) {
        std::int32_t ability = NoEntity;
        if (_world->GetStore<Orv::Ecs::EntityLinkComponent>().Get(command).Link.Unpack(_world, ability)) {
            Fire(ability);
        }
        // The command is deleted whether or not its ability still exists, so it fires at most once
        // and leaves nothing behind.
        _world->DeleteEntity(command);
    }

    _due.clear();
    for (const std::int32_t mover : *_arrived) {
        _due.push_back(mover);
    }
    // A dash whose hero died or is gone ends where it is: nothing may keep moving a dead body, and its
    // collisions come back now rather than never.
    auto& dashes = _world->GetStore<DexterousDashComponent>();
    auto& dead = _world->GetStore<Orv::Ecs::DeadComponent>();
    for (const std::int32_t mover : *_dashes) {
        std::int32_t owner = NoEntity;
        const bool ownerAlive = dashes.Get(mover).Owner.Unpack(_world, owner) && !dead.Has(owner);
        // A mover that has reached its destination is already in _due from the loop above. Adding
        // it again would release its layers twice, upsetting the counts shared with other dashes,
        // and delete it twice.
        if (!ownerAlive && !_world->GetStore<Orv::Ecs::DestinationReachedComponent>().Has(mover)) {
            _due.push_back(mover);
        }
    }
    for (const std::int32_t mover : _due) {
        EndDash(mover);
    }
}

void DexterousShotAbilitySystem::StartUse(std::int32_t ability)
{
    std::int32_t owner = NoEntity;
    if (!AbilityUse::TryGetOwner(_world, ability, owner)) {
        return;
    }
    // Taken as a copy because the mover gets its own component from the same store further down,
    // and adding there could move what a reference points at.
    const DexterousShotAbilityComponent shot = _world->GetStore<DexterousShotAbilityComponent>().Get(ability);
    const glm::vec3 direction = AbilityUse::Facing(_world, owner);
    const auto* transform = AbilityUse::TransformOf(_world, owner);
    const glm::vec3 start = transform != nullptr ? transform->Position() : glm::vec3(0.0f);
    const float moveStart = shot.MoveStartTime;
    const float landing = shot.LandingTime;
    const float distance = shot.LevelData != nullptr ? shot.LevelData->Distance : 0.0f;

    // Without a clip the attack lasts until the landing moment.
    AbilityUse::BeginAttack(_world, owner, ability, shot.AnimationId, shot.Clip != nullptr ? shot.Clip->Length : landing);

    glm::vec3 end = start + direction * distance;
    Engine::Physics::ColliderHit hit;
    // With no distance or no facing there is nothing to cast along, and the end stays practically
    // at the start. The ray runs slightly above the hero's position, so the end point takes its
    // height from the start again.
    if (distance > 0.0f && glm::length(direction) > 1e-5f &&
        Engine::Physics::Physics::Raycast(start + glm::vec3(0.0f, 1.0f / 9.0f, 0.0f), direction, hit, distance,
                                          shot.CollisionMask)) {
        // The dash stops short of the obstacle by the gap, but by no more than the way to it. If
        // the gap were 0.3 and the hit 0.1 away, the step back would be 0.1, ending at the start
        // and not behind it.
        const glm::vec3 point = hit.Point - direction * std::min(AbilityUse::ObstacleGap, hit.Distance);
        end = glm::vec3(point.x, start.y, point.z);
    }

    const std::int32_t mover = _world->NewEntity();
    _world->GetStore<Orv::Ecs::DestinationPositionComponent>().Add(mover).Value = end;
    _world->GetStore<Orv::Ecs::PositionComponent>().Add(mover).Position = start;
    // The full distance over the time between the two moments, also when the ray shortened the way; with no
    // time between them the dash is one step.
    const float duration = landing - moveStart;
    // For a distance of 6 between moments 0.2 and 0.7 the speed is 12; an obstacle that cuts the
    // way to 3 is then reached after 0.25 instead of 0.5.
    _world->GetStore<Orv::Ecs::SpeedComponent>().Add(mover).Speed =
        duration > 0.0f ? distance / duration : std::numeric_limits<float>::infinity();
    _world->GetStore<DexterousShotAbilityComponent>().Add(mover) = shot;
    if (moveStart > 0.0f) {
        _world->GetStore<Orv::Ecs::DelayComponent>().Add(mover).TimeLeft = moveStart;
    }
    auto& dash = _world->GetStore<DexterousDashComponent>().Add(mover);
    dash.Owner = _world->Pack(owner);
    // Without a rigidbody BodyLayer stays -1, and the layer switching below is skipped.
    if (const auto* body = _world->GetStore<Orv::Ecs::RigidbodyComponent>().TryGet(owner)) {
        _world->GetStore<Orv::Ecs::RigidbodyComponent>().Add(mover) = *body;
        if (const auto* rigidbody = body->Rigidbody.Get()) {
            dash.BodyLayer = rigidbody->GetGameObject().Layer();
        }
    }
    if (dash.BodyLayer >= 0) {
        for (const std::string& name : shot.IgnoreLayers) {
            const int layer = Engine::Scene::Layers::NameToLayer(name);
            // Only layers for which Ignore reports success are noted, since EndDash releases
            // exactly the noted ones. Names that resolve to 0 or below are passed over.
            if (layer > 0 && _switches.Ignore(dash.BodyLayer, layer)) {
                dash.IgnoredLayers.push_back(layer);
            }
        }
    }

    if (shot.LevelData != nullptr && !shot.LevelData->BuffsToAttacker.empty()) {
        EcsExtensions::SendEvent(_world, Orv::Combat::CastBuffEvent{_world->Pack(owner), _world->Pack(owner),
                                                                    Orv::Ecs::Owner::Player, shot.LevelData->BuffsToAttacker});
    }
    const int shots = static_cast<int>(shot.AttacksAmount);
    for (int k = 0; k < shots; ++k) {
        // The span is divided by the number of shots, so the last one comes before the landing: 4
        // shots between 0.2 and 1.0 fire at 0.2, 0.4, 0.6 and 0.8. With 0 shots the loop doesn't
        // run and nothing is divided by zero.
        const float time = moveStart + static_cast<float>(k) * (landing - moveStart) / static_cast<float>(shots);
        AbilityUse::CreateCommand<DexterousShotAbilityComponent>(_world, ability, ShotParam, time);
    }
}

void DexterousShotAbilitySystem::Fire(std::int32_t ability)
{
    std::int32_t owner = NoEntity;
    if (!AbilityUse::TryGetOwner(_world, ability, owner)) {
        return;
    }
    const auto* transform = AbilityUse::TransformOf(_world, owner);
    const auto* search = _world->GetStore<Orv::Combat::CanHasTargetComponent>().TryGet(ability);
    const auto& shot = _world->GetStore<DexterousShotAbilityComponent>().Get(ability);
    if (transform == nullptr || search == nullptr || search->TargetFilter == nullptr || shot.LevelData == nullptr) {
        return;
    }
    // The position is read when the shot fires, not when the ability was used, so the circle of
    // damage follows the hero along the dash.
    const glm::vec3 position = transform->Position();
    const float radius = shot.LevelData->DamageRadius;
    _candidates.clear();
    for (const std::int32_t candidate : *search->TargetFilter) {
        _candidates.push_back(candidate);
    }
    const PackedEntity attacker = _world->Pack(ability);
    for (const std::int32_t candidate : _candidates) {
        float sqrDistance = 0.0f;
        // AllowToBeTarget fills in the squared distance, so it has to come first in the condition.
        // The radius is squared to match: at radius 4 a candidate at squared distance 16 is still
        // hit.
        if (Orv::Combat::TargetHelper::AllowToBeTarget(_world, candidate, position, sqrDistance, true) &&
            sqrDistance <= radius * radius) {
            EcsExtensions::SendEvent(_world, Orv::Combat::AttackEvent{attacker, _world->Pack(candidate), Orv::Ecs::Owner::Player});
        }
    }
}

void DexterousShotAbilitySystem::EndDash(std::int32_t mover)
{
    // The layers are released before the deletion, because the list of them lives on the mover.
    if (const auto* dash = _world->GetStore<DexterousDashComponent>().TryGet(mover)) {
        for (const int layer : dash->IgnoredLayers) {
            _switches.Release(dash->BodyLayer, layer);
        }
    }
    _world->DeleteEntity(mover);
}

} // namespace Orv::Hero

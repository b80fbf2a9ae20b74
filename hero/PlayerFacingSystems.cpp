/*
 * Sets the hero's facing from the joystick and feeds the animator's aiming flag and movement
 * blend. The two systems meet in TargetComponent: while the hero has a target, the first leaves
 * LookDirection alone and the second holds the aiming flag on. The blend reads the rotation pivot
 * rather than LookDirection, so it follows where the pivot points at that moment.
 * BlendAimingComponent carries the blend's start, end and progress from frame to frame.
 */
#include "hero/PlayerFacingSystems.h"

#include "hero/AimingState.h"
#include "hero/AnimationHandlerComponent.h"
#include "hero/AttackState.h"
#include "hero/BlendAimingComponent.h"
#include "hero/BlockControlComponent.h"
#include "hero/InputComponent.h"
#include "hero/PlayerComponent.h"

#include "combat/DirectionLookComponent.h"
#include "combat/TargetComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/PauseComponent.h"
#include "ecs/utils/AnimatorHelper.h"
#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/physics/Rigidbody.h"
#include "tutorial/PlayerBlockInputComponent.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Ecs::AnimatorComponent;

namespace {

Engine::Anim::Animator* AnimatorOf(World* world, std::int32_t entity)
{
    auto* component = world->GetStore<AnimatorComponent>().TryGet(entity);
    return component != nullptr ? component->Animator.Get() : nullptr;
}
} // namespace

void PlayerDirectionLookSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // An attacking, aiming or dead hero is left out, so the joystick does not turn it.
    _playerWithViewFilter = &_world->GetFilter<Include<PlayerComponent, Orv::Ecs::SpeedComponent, Orv::Combat::DirectionLookComponent>,
                                               Exclude<AttackState, AimingState, Orv::Ecs::DeadComponent>>();
    _inputFilter = &_world->GetFilter<Include<InputComponent>>();
    _pauseFilter = &_world->GetFilter<Include<Orv::Ecs::PauseComponent>>();
    _blockInputFilter = &_world->GetFilter<Include<Orv::Tutorial::PlayerBlockInputComponent>>();
}

void PlayerDirectionLookSystem::Run(SystemGroup&)
{
    if (!_pauseFilter->IsEmpty() || !_blockInputFilter->IsEmpty()) {
        return;
    }
    auto& targets = _world->GetStore<Orv::Combat::TargetComponent>();
    auto& looks = _world->GetStore<Orv::Combat::DirectionLookComponent>();
    for (const std::int32_t hero : *_playerWithViewFilter) {
        if (targets.Has(hero)) {
            continue;
        }
        // The joystick's y becomes the world's z: (0, 1) gives (0, 0, 1). If several input
        // entities exist, the last one walked wins.
        for (const std::int32_t inputEntity : *_inputFilter) {
            const glm::vec2 input = _world->GetStore<InputComponent>().Get(inputEntity).Input;
            looks.Get(hero).LookDirection = glm::vec3(input.x, 0.0f, input.y);
        }
    }
}

void PlayerBlendAimingSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _playerFilter = &_world->GetFilter<Include<PlayerComponent, AnimationHandlerComponent, BlendAimingComponent>,
                                       Exclude<Orv::Ecs::DeadComponent>>();
    // Without the config the speed keeps its default of 10.
    if (const auto* shared = systems.GetShared<Orv::Core::SharedData>();
        shared != nullptr && shared->GlobalConfigStorage != nullptr && shared->GlobalConfigStorage->CommonConfig) {
        _lerpSpeed = shared->GlobalConfigStorage->CommonConfig->PlayerBlendAnimationLerpSpeed;
    }
}

void PlayerBlendAimingSystem::Run(SystemGroup&)
{
    auto& blends = _world->GetStore<BlendAimingComponent>();
    auto& targets = _world->GetStore<Orv::Combat::TargetComponent>();
    for (const std::int32_t hero : *_playerFilter) {
        auto* animator = AnimatorOf(_world, hero);
        auto& blend = blends.Get(hero);
        const bool hasTarget = targets.Has(hero);
        // IsAiming remembers the last state, so the animator's flag is written only when having a
        // target changes.
        if (hasTarget && !blend.IsAiming) {
            if (animator != nullptr) {
                animator->SetBool(Orv::Ecs::AnimatorHelper::AimingHash, true);
            }
            blend.IsAiming = true;
        } else if (!hasTarget && blend.IsAiming) {
            if (animator != nullptr) {
                animator->SetBool(Orv::Ecs::AnimatorHelper::AimingHash, false);
            }
            blend.IsAiming = false;
        }

        glm::vec3 velocity(0.0f);
        if (auto* body = _world->GetStore<Orv::Ecs::RigidbodyComponent>().TryGet(hero); body != nullptr && body->Rigidbody) {
            velocity = body->Rigidbody->Velocity();
        }
        const auto* speed = _world->GetStore<Orv::Ecs::SpeedComponent>().TryGet(hero);
        // A hero that cannot move has no relative velocity (no division by a zero speed).
        const glm::vec3 v = speed != nullptr && speed->Speed > 0.0f ? velocity / speed->Speed : glm::vec3(0.0f);
        float newX = 0.0f;
        float newZ = 0.0f;
        // Projects the velocity onto the pivot's axes. At speed 4, moving at (4, 0, 0) and facing
        // (1, 0, 0) gives X 0 and Z 1; facing the opposite way gives Z -1. Without a pivot the
        // world axes are used.
        if (const auto* look = _world->GetStore<Orv::Combat::DirectionLookComponent>().TryGet(hero); look != nullptr && look->RotationPivot) {
            newX = glm::dot(v, look->RotationPivot->Right());
            newZ = glm::dot(v, look->RotationPivot->Forward());
        } else {
            newX = v.x;
            newZ = v.z;
        }
        // The blend runs on while its target moves further out on the same side; any other change restarts
        // it from where the parameters stand.
        const auto keeps = [](float oldTarget, float newTarget) {
            return (oldTarget > 0.0f && newTarget > oldTarget) || (oldTarget < 0.0f && newTarget < oldTarget);
        };
        const auto restart = [&] {
            blend.StartSpeedX = animator != nullptr ? animator->GetFloat(Orv::Ecs::AnimatorHelper::SpeedXHash) : 0.0f;
            blend.StartSpeedZ = animator != nullptr ? animator->GetFloat(Orv::Ecs::AnimatorHelper::SpeedZHash) : 0.0f;
            blend.LerpTime = 0.0f;
        };
        // Both axes share LerpTime, so a change on either one has to re-read the start of both.
        // The tests need the old end values, which are therefore overwritten only afterwards.
        if (!keeps(blend.EndSpeedX, newX)) {
            restart();
        }
        if (!keeps(blend.EndSpeedZ, newZ)) {
            restart();
        }
        blend.EndSpeedX = newX;
        blend.EndSpeedZ = newZ;
        // With a steady target of 1 every frame restarts, so at a delta time of 0.02 and speed 10
        // the parameter covers a fifth of the remaining way each time: from 0 to 0.2, then 0.36.
        // When the blend runs on instead, the clamp below holds it at the target.
        blend.LerpTime += Engine::Core::Time::DeltaTime() * _lerpSpeed;
        const float t = std::clamp(blend.LerpTime, 0.0f, 1.0f);
        if (animator != nullptr) {
            animator->SetFloat(Orv::Ecs::AnimatorHelper::SpeedXHash, blend.StartSpeedX + t * (blend.EndSpeedX - blend.StartSpeedX));
            animator->SetFloat(Orv::Ecs::AnimatorHelper::SpeedZHash, blend.StartSpeedZ + t * (blend.EndSpeedZ - blend.StartSpeedZ));
        }
    }
}

} // namespace Orv::Hero

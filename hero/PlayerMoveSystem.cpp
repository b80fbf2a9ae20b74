/*
 * Turns the joystick input into the hero's rigidbody velocity and the animator's moving flag. One
 * stop decision is made first, from the pause, the hero's state and the input, and then applied in
 * the loop, so stopping means writing a zero velocity rather than skipping the hero.
 */
#include "hero/PlayerMoveSystem.h"

#include "hero/AimingState.h"
#include "hero/AttackState.h"
#include "hero/BlockControlComponent.h"
#include "hero/InputComponent.h"
#include "hero/PlayerComponent.h"

#include "ecs/links/AnimatorComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/PauseComponent.h"
#include "ecs/utils/AnimatorHelper.h"
#include "engine/ecs/World.h"
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>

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

void PlayerMoveSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // Attacking, aiming and dead heroes stay in this filter on purpose: they must still be given
    // the zero velocity, or the body would keep the last one set.
    _playerRigidbodyFilter = &_world->GetFilter<Include<PlayerComponent, Orv::Ecs::SpeedComponent, Orv::Ecs::RigidbodyComponent>>();
    _playerNonstoppedFilter =
        &_world->GetFilter<Include<PlayerComponent>, Exclude<AttackState, AimingState, Orv::Ecs::DeadComponent>>();
    _inputFilter = &_world->GetFilter<Include<InputComponent>>();
    _pauseFilter = &_world->GetFilter<Include<Orv::Ecs::PauseComponent>>();
}

void PlayerMoveSystem::Run(SystemGroup&)
{
    const std::int32_t inputEntity = _inputFilter->First();
    if (inputEntity == NoEntity) {
        return;
    }
    const glm::vec2 input = _world->GetStore<InputComponent>().Get(inputEntity).Input;
    if (!_pauseFilter->IsEmpty() || _playerNonstoppedFilter->IsEmpty()) {
        isStopped = true;
    } else {
        // The squared length is compared, so no root is needed; an input shorter than about
        // 0.00001 counts as none.
        isStopped = glm::dot(input, input) < 9.9999994e-11f;
    }
    // The input is not normalised, so its length scales the speed: (0, 0.5) at speed 6 ends up as
    // a velocity of (0, 0, 3).
    const glm::vec3 direction = isStopped ? glm::vec3(0.0f) : glm::vec3(input.x, 0.0f, input.y);
    auto& blocked = _world->GetStore<BlockControlComponent>();
    for (const std::int32_t hero : *_playerRigidbodyFilter) {
        const glm::vec3 velocity =
            blocked.Has(hero) ? glm::vec3(0.0f) : direction * _world->GetStore<Orv::Ecs::SpeedComponent>().Get(hero).Speed;
        if (auto* body = _world->GetStore<Orv::Ecs::RigidbodyComponent>().Get(hero).Rigidbody.Get()) {
            body->SetVelocity(glm::vec3(velocity.x, 0.0f, velocity.z));
        }
        if (auto* animator = AnimatorOf(_world, hero)) {
            animator->SetBool(Orv::Ecs::AnimatorHelper::MovingHash, glm::dot(direction, direction) > 0.0f);
        }
    }
}

} // namespace Orv::Hero

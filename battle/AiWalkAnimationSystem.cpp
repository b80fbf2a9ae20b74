/*
 * Feeds the walk animation from real agent movement instead of from the behaviour's intent, so an
 * enemy that is blocked or halted stops walking on screen. Init hashes the parameter name once,
 * and Run reads each agent's velocity and compares it with the animator's current value.
 */
#include "battle/AiWalkAnimationSystem.h"

#include "battle/NavigationComponent.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DeadComponent.h"

#include <glm/geometric.hpp>

namespace Orv::Battle {

using namespace Engine::Ecs;

void AiWalkAnimationSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _walkFilter = &_world->GetFilter<Include<Orv::Ecs::AiBehaviourComponent, Orv::Ecs::AnimatorComponent, NavigationComponent>,
                                     Exclude<Orv::Ecs::DeadComponent>>();
    _moving = Engine::Anim::Animator::StringToHash(Moving);
}

void AiWalkAnimationSystem::Run(SystemGroup&)
{
    // Bound by memory: every enemy's animator, agent and their tokens lie apart on the heap.
    _walkFilter->EachAhead<Orv::Ecs::AnimatorComponent, NavigationComponent>(
        Filter::DefaultAhead,
        [](const Orv::Ecs::AnimatorComponent& animator, const NavigationComponent& navigation) {
            // The agent's velocity lies deep in it; the animator's flags near its start.
            animator.Animator.Prefetch(128);
            navigation.Agent.Prefetch(sizeof(Engine::Nav::NavAgent));
        },
        [&](std::int32_t, Orv::Ecs::AnimatorComponent& animatorLink, NavigationComponent& navigation) {
            auto* animator = animatorLink.Animator.Get();
            auto* agent = navigation.Agent.Get();
            // Either link may be empty; the animator then keeps its last value.
            if (animator == nullptr || agent == nullptr) {
                return;
            }
            const glm::vec3 velocity = agent->Velocity();
            // The limit applies to the squared speed, so it stands for a speed of 0.1: 0.2 gives
            // 0.04 and counts as moving, while a drift of 0.05 gives 0.0025 and does not.
            const bool moving = glm::dot(velocity, velocity) > 0.01f;
            if (animator->GetBool(_moving) != moving) {
                animator->SetBool(_moving, moving);
            }
        });
}

} // namespace Orv::Battle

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
    auto& animators = _world->GetStore<Orv::Ecs::AnimatorComponent>();
    auto& navigation = _world->GetStore<NavigationComponent>();
    for (const auto entity : *_walkFilter) {
        auto* animator = animators.Get(entity).Animator.Get();
        auto* agent = navigation.Get(entity).Agent.Get();
        if (animator == nullptr || agent == nullptr) {
            continue;
        }
        const glm::vec3 velocity = agent->Velocity();
        const bool moving = glm::dot(velocity, velocity) > 0.01f;
        if (animator->GetBool(_moving) != moving) {
            animator->SetBool(_moving, moving);
        }
    }
}

} // namespace Orv::Battle

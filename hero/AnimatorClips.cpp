/*
 * Walks from an entity to its animator, on to the controller and into its clips, giving up with
 * null at the first link that is absent.
 */
#include "hero/AnimatorClips.h"

#include "ecs/links/AnimatorComponent.h"

namespace Orv::Hero {

bool AnimatorClips::HasAnimator(Engine::Ecs::World* world, std::int32_t entity)
{
    // Tests the component and its animator only; Find makes its own test for the controller.
    auto* component = world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(entity);
    return component != nullptr && component->Animator.Get() != nullptr;
}

std::shared_ptr<const Engine::Anim::AnimationClip> AnimatorClips::Find(Engine::Ecs::World* world, std::int32_t entity,
                                                                        std::string_view name)
{
    auto* component = world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(entity);
    if (component == nullptr || component->Animator.Get() == nullptr) {
        return nullptr;
    }
    const auto& controller = component->Animator.Get()->Controller();
    if (!controller) {
        return nullptr;
    }
    const int index = controller->FindClip(name);
    if (index < 0) {
        return nullptr;
    }
    // The pointer aims at the clip but shares ownership of the controller, so the clip array
    // cannot be freed while a caller holds the result.
    return std::shared_ptr<const Engine::Anim::AnimationClip>(controller, &controller->Clips[static_cast<std::size_t>(index)]);
}

} // namespace Orv::Hero

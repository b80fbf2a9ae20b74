/*
 * Pushes changed movement speeds into animators, driven by events, so entities without a speed
 * event cost nothing in that frame.
 */
#include "combat/AnimationWalkSpeedUpdateSystem.h"

#include "combat/OnSpeedUpdateEvent.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/shared/SpeedComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::AnimatorComponent;
using Orv::Ecs::SpeedComponent;

namespace {

int SpeedMultiplierKey()
{
    // Hashed on the first call and reused by later ones; the first call comes from Run, not Init.
    static const int key = Engine::Anim::Animator::StringToHash("SpeedMultiplier");
    return key;
}

} // namespace

void AnimationWalkSpeedUpdateSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _eventFilter = &_world->GetFilter<Include<OnSpeedUpdateEvent, AnimatorComponent, SpeedComponent>>();
}

void AnimationWalkSpeedUpdateSystem::Run(SystemGroup&)
{
    const int key = SpeedMultiplierKey();
    _eventFilter->Each<AnimatorComponent, SpeedComponent>(
        [key](std::int32_t, AnimatorComponent& animator, SpeedComponent& speed) {
            Engine::Anim::Animator* view = animator.Animator.Get();
            // The exact comparison skips the write when the parameter already holds this speed,
            // for example when an event repeats 3.5.
            if (view != nullptr && view->GetFloat(key) != speed.Speed) {
                view->SetFloat(key, speed.Speed);
            }
        });
}

} // namespace Orv::Combat

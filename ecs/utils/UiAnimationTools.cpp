/*
 * Plays both animations as coroutines: enable the animator, wait, fire the trigger, wait for the
 * duration, then disable the animator again. Show activates the object just before the trigger,
 * while Hide deactivates it only after the duration has passed.
 */
#include "ecs/utils/UiAnimationTools.h"

#include "engine/async/Awaitables.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

using Engine::Scene::WeakRef;

Engine::Async::Task<void> UiAnimationTools::Show(Engine::Scene::GameObject& object, Engine::Anim::Animator& animator,
                                                 float delayBeforeAnimate, float duration,
                                                 Engine::Async::CancellationToken token)
{
    // The reference parameters may dangle after a wait, so from here on only these weak references
    // are used, and they are tested again after each wait.
    WeakRef<Engine::Scene::GameObject> target(object);
    WeakRef<Engine::Anim::Animator> anim(animator);
    anim->SetEnabled(true);
    if (delayBeforeAnimate > 0.0f) {
        co_await Engine::Async::Delay(delayBeforeAnimate, token);
    }
    if (target) {
        target->SetActive(true);
    }
    if (anim) {
        anim->SetTrigger(_show);
    }
    if (duration > 0.0f) {
        co_await Engine::Async::Delay(duration, token);
    }
    // The duration has to cover the clip, since the animator is switched off here whether or not
    // it has finished.
    if (anim) {
        anim->SetEnabled(false);
    }
}

Engine::Async::Task<void> UiAnimationTools::Hide(Engine::Scene::GameObject& object, Engine::Anim::Animator& animator,
                                                 float delayBefore, float duration,
                                                 Engine::Async::CancellationToken token)
{
    WeakRef<Engine::Scene::GameObject> target(object);
    WeakRef<Engine::Anim::Animator> anim(animator);
    anim->SetEnabled(true);
    if (delayBefore > 0.0f) {
        co_await Engine::Async::Delay(delayBefore, token);
    }
    if (anim) {
        anim->SetTrigger(_hide);
    }
    if (duration > 0.0f) {
        co_await Engine::Async::Delay(duration, token);
    }
    // Deactivating any earlier would cut the hide animation off.
    if (target) {
        target->SetActive(false);
    }
    if (anim) {
        anim->SetEnabled(false);
    }
}

} // namespace Orv::Ecs

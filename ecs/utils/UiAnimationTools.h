#pragma once

#include "engine/anim/Animator.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/scene/GameObject.h"

namespace Orv::Ecs {

// Show and hide animations of UI objects through their animator's "Show" and "Hide" triggers. The
// waits are real time, so they run through a pause; an object or animator destroyed meanwhile is
// left alone. Cancelling the token ends a wait early and the rest of the animation is not done.
class UiAnimationTools {
public:
    static Engine::Async::Task<void> Show(Engine::Scene::GameObject& object, Engine::Anim::Animator& animator,
                                          float delayBeforeAnimate, float duration,
                                          Engine::Async::CancellationToken token = {});
    static Engine::Async::Task<void> Hide(Engine::Scene::GameObject& object, Engine::Anim::Animator& animator,
                                          float delayBefore, float duration,
                                          Engine::Async::CancellationToken token = {});

private:
    static inline const int _show = Engine::Anim::Animator::StringToHash("Show");
    static inline const int _hide = Engine::Anim::Animator::StringToHash("Hide");
};

} // namespace Orv::Ecs

#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// Exposes the view's animator to the spawners that copy it into AnimatorComponent.
class AnimatorProvider : public Engine::Scene::Component {
public:
    Engine::Anim::Animator* Animator() const { return _animator.Get(); }
    void SetAnimator(Engine::Anim::Animator* animator) { _animator.Reset(animator); }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Scene::WeakRef<Engine::Anim::Animator> _animator;
};

} // namespace Orv::Ecs

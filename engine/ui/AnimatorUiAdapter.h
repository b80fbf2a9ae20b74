#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/UiAnimator.h"

namespace Engine::Ui {

// The engine's animator as a UI animator: triggers and the on/off switch go straight to it; its clips'
// events reach the object's registered methods as they play. A destroyed animator is ignored.
class AnimatorUiAdapter final : public IUiAnimator {
public:
    AnimatorUiAdapter() = default;
    explicit AnimatorUiAdapter(Anim::Animator* animator) : _animator(animator) {}

    void SetAnimator(Anim::Animator* animator) { _animator.Reset(animator); }
    [[nodiscard]] Anim::Animator* GetAnimator() const { return _animator.Get(); }

    void SetTrigger(std::string_view name) override
    {
        if (auto* animator = _animator.Get()) {
            animator->SetTrigger(name);
        }
    }
    void SetAnimatorEnabled(bool enabled) override
    {
        if (auto* animator = _animator.Get()) {
            animator->SetEnabled(enabled);
        }
    }
    bool AnimatorEnabled() const override
    {
        const auto* animator = _animator.Get();
        return animator != nullptr && animator->Enabled();
    }

private:
    Scene::WeakRef<Anim::Animator> _animator;
};

} // namespace Engine::Ui

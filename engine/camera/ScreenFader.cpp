/*
 * Holds the fade's alpha and animates it through the current tween manager. Each fade is tagged
 * with this fader as its target, which lets a later fade or the fader's destruction stop it.
 */
#include "engine/camera/ScreenFader.h"

#include "engine/scene/WeakRef.h"
#include "engine/tween/TweenManager.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>

namespace Engine::Camera {

void ScreenFader::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

std::shared_ptr<Tween::Tween> ScreenFader::FadeTo(float alpha, float duration, bool unscaledTime)
{
    Tween::TweenManager* tweens = Tween::TweenManager::Current();
    if (tweens == nullptr || duration <= 0.0f) {
        if (tweens != nullptr) {
            // An immediate change also ends a running fade, which would otherwise overwrite the
            // alpha on its next update.
            tweens->KillAll(this);
        }
        SetAlpha(alpha);
        return nullptr;
    }
    tweens->KillAll(this);
    // The tween's callbacks hold a weak reference, so they test for the fader instead of using a
    // dangling pointer.
    Scene::WeakRef<ScreenFader> self(this);
    auto tween = tweens->To([self] { return self ? self->Alpha() : 0.0f; },
                            [self](const float& value) {
                                if (self) {
                                    self->SetAlpha(value);
                                }
                            },
                            alpha, duration);
    tween->SetEase(Tween::Ease::Linear).SetUpdate(unscaledTime).SetTarget(this).SetLink([self] { return bool(self); });
    return tween;
}

void ScreenFader::OnDestroy()
{
    if (Tween::TweenManager* tweens = Tween::TweenManager::Current()) {
        tweens->KillAll(this);
    }
}

void ScreenFader::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Colour", Colour);
    visitor("Alpha", _alpha);
}

} // namespace Engine::Camera

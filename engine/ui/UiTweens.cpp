/*
 * Builds float tweens over UI widgets through the tween manager that is current at the time of the
 * call. The simple entry points differ in the getter and setter they hand to one shared template,
 * which guards both against a widget destroyed mid-tween. The replaying overload tries to restart
 * a tween it is given and otherwise falls back to making a new one.
 */
#include "engine/ui/UiTweens.h"

#include "engine/scene/WeakRef.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

#include <stdexcept>

namespace Engine::Ui {

namespace {

template <typename T, typename Get, typename Set>
std::shared_ptr<Tween::Tweener<float>> Widget(T& widget, float end, float duration, Get get, Set set)
{
    Tween::TweenManager* manager = Tween::TweenManager::Current();
    if (manager == nullptr) {
        throw std::logic_error("[Tween]: no tween manager runs");
    }
    // Both lambdas hold a weak reference rather than `widget`, so a call after the widget is gone
    // reads 0 and writes nothing.
    Scene::WeakRef<T> weak(widget);
    auto tween = manager->To(
        [weak, get] { return weak ? get(*weak.Get()) : 0.0f; },
        [weak, set](const float& value) {
            if (T* w = weak.Get()) {
                set(*w, value);
            }
        },
        end, duration);
    tween->SetTarget(&widget).SetLink([weak] { return bool(weak); });
    return tween;
}

} // namespace

std::shared_ptr<Tween::Tweener<float>> Fade(CanvasGroup& group, float alpha, float duration)
{
    return Widget(group, alpha, duration, [](CanvasGroup& g) { return g.Alpha.Get(); },
                  [](CanvasGroup& g, float v) { g.Alpha = v; });
}

std::shared_ptr<Tween::Tweener<float>> Fill(Image& image, float amount, float duration)
{
    return Widget(image, amount, duration, [](Image& i) { return i.FillAmount(); },
                  [](Image& i, float v) { i.SetFillAmount(v); });
}

std::shared_ptr<Tween::Tweener<float>> SliderValue(Slider& slider, float value, float duration)
{
    return Widget(slider, value, duration, [](Slider& s) { return s.Value(); },
                  [](Slider& s, float v) { s.SetValue(v); });
}

std::shared_ptr<Tween::Tweener<float>> SliderValue(Slider& slider, float value, float duration,
                                                   const std::shared_ptr<Tween::Tweener<float>>& reuse)
{
    // Replay stands last in the condition because it changes the tween, which must first prove to
    // be this slider's. A null manager does not throw here; the fallback call below does.
    Tween::TweenManager* manager = Tween::TweenManager::Current();
    // Its target and live link make it this very slider's tween: its getter and setter are the slider's.
    if (reuse && manager != nullptr && reuse->Target() == &slider && reuse->IsLinkAlive() &&
        manager->Replay(*reuse, value, duration)) {
        return reuse;
    }
    return SliderValue(slider, value, duration);
}

} // namespace Engine::Ui

/*
 * Builds float tweens for a canvas group's alpha, an image's fill amount and a slider's value. All
 * three go through Widget, which takes the current manager, wraps the accessors around a weak
 * reference and makes the widget both target and link. Making one does not stop an older tween on
 * the same widget: both keep writing, and the one advanced last in a frame wins.
 */
#include "engine/tween/UiTweens.h"

#include "engine/scene/WeakRef.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

#include <stdexcept>

namespace Engine::Tween {

namespace {

template <typename T, typename Get, typename Set>
std::shared_ptr<Tweener<float>> Widget(T& widget, float end, float duration, Get get, Set set)
{
    TweenManager* manager = TweenManager::Current();
    if (manager == nullptr) {
        throw std::logic_error("[Tween]: no tween manager runs");
    }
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

std::shared_ptr<Tweener<float>> Fade(UI::CanvasGroup& group, float alpha, float duration)
{
    return Widget(group, alpha, duration, [](UI::CanvasGroup& g) { return g.Alpha; },
                  [](UI::CanvasGroup& g, float v) { g.Alpha = v; });
}

std::shared_ptr<Tweener<float>> Fill(UI::Image& image, float amount, float duration)
{
    return Widget(image, amount, duration, [](UI::Image& i) { return i.FillAmount(); },
                  [](UI::Image& i, float v) { i.SetFillAmount(v); });
}

std::shared_ptr<Tweener<float>> SliderValue(UI::Slider& slider, float value, float duration)
{
    return Widget(slider, value, duration, [](UI::Slider& s) { return s.Value(); },
                  [](UI::Slider& s, float v) { s.SetValue(v); });
}

} // namespace Engine::Tween

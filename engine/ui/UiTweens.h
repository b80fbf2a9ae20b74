#pragma once

#include "engine/tween/TweenManager.h"

#include <memory>

namespace Engine::Ui {
class CanvasGroup;
class Image;
class Slider;

// Tweens on UI widgets, through the current tween manager, targeted at the widget and dying with it.
// They throw std::logic_error when no tween manager exists.
std::shared_ptr<Tween::Tweener<float>> Fade(CanvasGroup& group, float alpha, float duration);
std::shared_ptr<Tween::Tweener<float>> Fill(Image& image, float amount, float duration);
std::shared_ptr<Tween::Tweener<float>> SliderValue(Slider& slider, float value, float duration);
// The same, replaying `reuse` (a tween this function returned for this slider, finished or killed since)
// instead of making a new one, so a bar that moves again and again allocates nothing; a new tween when
// `reuse` is empty, still playing, another widget's, or cannot be replayed.
std::shared_ptr<Tween::Tweener<float>> SliderValue(Slider& slider, float value, float duration,
                                                   const std::shared_ptr<Tween::Tweener<float>>& reuse);

} // namespace Engine::Ui

#pragma once

#include "engine/tween/TweenManager.h"

#include <memory>

namespace Engine::UI {
class CanvasGroup;
class Image;
class Slider;
}

namespace Engine::Tween {

// Tweens on UI widgets, through the current tween manager, targeted at the widget and dying with it.
// They throw std::logic_error when no tween manager exists.
std::shared_ptr<Tweener<float>> Fade(UI::CanvasGroup& group, float alpha, float duration);
std::shared_ptr<Tweener<float>> Fill(UI::Image& image, float amount, float duration);
std::shared_ptr<Tweener<float>> SliderValue(UI::Slider& slider, float value, float duration);

} // namespace Engine::Tween

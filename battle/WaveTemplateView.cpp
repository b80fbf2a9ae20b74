/*
 * Shows one wave as an icon with a fill and a number, or with a boss mark in place of the number.
 * SetUp puts it in a fixed state at once, while Animate fills it over time and switches the texts
 * when the fill completes. _tweener holds the running fill, and SetUp, Animate and OnDisable end
 * it first. The serialized parts may each be absent and are then skipped.
 */
#include "battle/WaveTemplateView.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

#include <fmt/format.h>

namespace Orv::Battle {

void WaveTemplateView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_slider", _slider);
    visitor("_imageBg", _imageBg);
    visitor("_completedText", _completedText);
    visitor("_nextText", _nextText);
    visitor("_bossIcon", _bossIcon);
    visitor("_duration", _duration);
}

void WaveTemplateView::SetUp(int waveNumber, bool passed)
{
    // A fill still running would overwrite the value set below.
    KillTween();
    const float fill = passed ? 1.0f : 0.0f;
    if (auto* slider = _slider.Get()) {
        slider->SetValue(fill);
    }
    if (auto* image = _imageBg.Get()) {
        image->SetFillAmount(fill);
    }
    // Uses the boss state set before this call, so an icon that becomes the boss needs
    // SetBoosState(true) afterwards to hide its number.
    ToggleTexts(passed);
    const std::string number = fmt::format("{0}", waveNumber);
    if (auto* text = _completedText.Get()) {
        text->SetText(number);
    }
    if (auto* text = _nextText.Get()) {
        text->SetText(number);
    }
}

void WaveTemplateView::SetBoosState(bool boss)
{
    _isBoss = boss;
    if (auto* icon = _bossIcon.Get()) {
        icon->SetActive(boss);
    }
    // Passing false does not bring the number back; the next ToggleTexts does, through SetUp or a
    // finished fill.
    if (boss) {
        if (auto* text = _completedText.Get()) {
            text->GetGameObject().SetActive(false);
        }
        if (auto* text = _nextText.Get()) {
            text->GetGameObject().SetActive(false);
        }
    }
}

void WaveTemplateView::ToggleTexts(bool completed)
{
    if (auto* text = _completedText.Get()) {
        text->GetGameObject().SetActive(completed && !_isBoss);
    }
    if (auto* text = _nextText.Get()) {
        text->GetGameObject().SetActive(!completed && !_isBoss);
    }
}

void WaveTemplateView::Animate()
{
    KillTween();
    std::shared_ptr<Engine::Tween::Tween> tween;
    // The slider takes precedence and the background image is the fallback, the same order Fill
    // reads them in. With neither, nothing runs and the texts stay as they are.
    if (auto* slider = _slider.Get()) {
        tween = Engine::Ui::SliderValue(*slider, 1.0f, _duration);
    } else if (auto* image = _imageBg.Get()) {
        tween = Engine::Ui::Fill(*image, 1.0f, _duration);
    } else {
        return;
    }
    // The callback may come after the icon is destroyed, so it holds a weak reference instead of
    // this.
    Engine::Scene::WeakRef<WaveTemplateView> self(this);
    tween->OnComplete([self] {
        if (auto* view = self.Get()) {
            view->ToggleTexts(true);
        }
    });
    _tweener = std::move(tween);
}

float WaveTemplateView::Fill() const
{
    if (const auto* slider = _slider.Get()) {
        return slider->NormalizedValue();
    }
    if (const auto* image = _imageBg.Get()) {
        return image->FillAmount();
    }
    return 0.0f;
}

bool WaveTemplateView::IsAnimating() const
{
    return _tweener != nullptr && _tweener->IsActive();
}

void WaveTemplateView::OnDisable()
{
    KillTween();
}

void WaveTemplateView::KillTween()
{
    if (_tweener != nullptr) {
        _tweener->Kill();
        _tweener.reset();
    }
}

} // namespace Orv::Battle

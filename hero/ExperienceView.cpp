/*
 * Shows a level number and animates a slider towards the share of experience gained within that
 * level. SetupLevel stores the bounds that SetValue divides by, so it must come first when the
 * level changes; it doesn't move the slider itself. The running animation is kept in _fill and
 * stopped before another starts, so two never drive the slider together.
 */
#include "hero/ExperienceView.h"

#include "engine/serialize/FieldVisitor.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"

#include <string>

namespace Orv::Hero {

void ExperienceView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_levelText", _levelText);
    visitor("_levelProgress", _levelProgress);
    visitor("_animTime", _animTime);
    visitor("_levelupVfx", _levelupVfx);
}

void ExperienceView::SetupLevel(int level, int minExp, int maxExp)
{
    if (auto* text = _levelText.Get()) {
        text->SetText(std::to_string(level));
    }
    _minExp = minExp;
    _maxExp = maxExp;
}

void ExperienceView::StopFill()
{
    if (_fill) {
        _fill->Kill(false);
        _fill.reset();
    }
}

void ExperienceView::SetValue(std::int32_t amount)
{
    auto* slider = _levelProgress.Get();
    if (slider == nullptr) {
        return;
    }
    StopFill();
    // At the last level the bounds meet: the bar stays full rather than dividing by zero.
    const float target = _maxExp > _minExp ? static_cast<float>(amount - _minExp) / static_cast<float>(_maxExp - _minExp)
                                           : 1.0f;
    // With bounds 100 and 300, an amount of 150 gives a target of 0.25. Without a tween manager
    // the slider jumps there.
    auto* tweens = Engine::Tween::TweenManager::Current();
    if (tweens == nullptr) {
        slider->SetValue(target);
        return;
    }
    if (target > slider->Value()) {
        _fill = Engine::Ui::SliderValue(*slider, target, _animTime);
        return;
    }
    // A target not above the current value is shown as passing a level: from 0.8 to 0.25 the bar
    // fills to 1 in half the time, drops to 0, then rises to 0.25 in the other half.
    auto sequence = tweens->CreateSequence();
    // The callback runs later, when the slider may be gone, so it holds a weak reference.
    Engine::Scene::WeakRef<Engine::Ui::Slider> weak(slider);
    sequence->Append(Engine::Ui::SliderValue(*slider, 1.0f, _animTime / 2.0f));
    sequence->AppendCallback([weak] {
        if (auto* s = weak.Get()) {
            s->SetValue(0.0f);
        }
    });
    sequence->Append(Engine::Ui::SliderValue(*slider, target, _animTime / 2.0f));
    sequence->SetTarget(slider);
    _fill = sequence;
}

void ExperienceView::OnLevelUp()
{
    if (auto* vfx = _levelupVfx.Get()) {
        vfx->Play();
    }
}

void ExperienceView::OnDestroy() { StopFill(); }

} // namespace Orv::Hero

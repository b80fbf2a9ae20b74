#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

#include <memory>

namespace Engine::Scene {
class GameObject;
}
namespace Engine::Tween {
class Tween;
}
namespace Engine::Ui {
class Image;
class Slider;
class Text;
}

namespace Orv::Battle {

// One icon of the wave scroll bar: the wave's number on a passed ("completed") or a coming ("next") look,
// or the boss mark with no number. Its fill (a slider or a filled image, whichever the template has) is
// full for a passed wave and fills up over its duration when that wave starts. Disabling the icon kills
// a running fill.
class WaveTemplateView : public Engine::Scene::Component {
public:
    // Number `waveNumber` (from 1), filled exactly when `passed`.
    void SetUp(int waveNumber, bool passed);
    // The boss look shows the boss mark instead of either text.
    void SetBoosState(bool boss);
    void ToggleTexts(bool completed);
    // Fills up over the duration, then shows the completed look.
    void Animate();

    [[nodiscard]] bool IsBoss() const { return _isBoss; }
    // The fill shown now, 0..1 (0 without a slider or image).
    [[nodiscard]] float Fill() const;
    [[nodiscard]] bool IsAnimating() const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnDisable() override;

private:
    void KillTween();

    Engine::Scene::WeakRef<Engine::Ui::Slider> _slider;
    Engine::Scene::WeakRef<Engine::Ui::Image> _imageBg;
    Engine::Scene::WeakRef<Engine::Ui::Text> _completedText;
    Engine::Scene::WeakRef<Engine::Ui::Text> _nextText;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _bossIcon;
    float _duration = 0.75f;  // seconds
    std::shared_ptr<Engine::Tween::Tween> _tweener;
    bool _isBoss = false;
};

} // namespace Orv::Battle

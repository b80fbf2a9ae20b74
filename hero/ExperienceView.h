#pragma once

#include "core/profiles/IResourceView.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/WeakRef.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <memory>

namespace Orv::Hero {

// The hero's experience bar inside its health bar: the level number and a fill between the level's bounds.
// SetValue animates the fill to the amount within [minExp, maxExp]; an amount that is not above the fill
// shown (a new level was reached, or the same amount again) runs the fill up to full, then from empty to
// the amount, each half in half the animation time. Bounds that are equal show a full bar (the last level).
class ExperienceView : public Orv::Core::IResourceView {
public:
    // Shows the level and keeps the bar's range.
    virtual void SetupLevel(int level, int minExp, int maxExp);
    void SetValue(std::int32_t amount) override;
    // Plays the bar's level-up effect.
    virtual void OnLevelUp();
    // Hides the bar (the bar belongs to the health bar, which outlives the counter).
    void Destroy() override { GetGameObject().SetActive(false); }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    Engine::Scene::WeakRef<Engine::Ui::Text> _levelText;
    Engine::Scene::WeakRef<Engine::Ui::Slider> _levelProgress;
    float _animTime = 0.5f;
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> _levelupVfx;

protected:
    void OnDestroy() override;

private:
    void StopFill();

    int _minExp = 0;
    int _maxExp = 0;
    std::shared_ptr<Engine::Tween::Tween> _fill;
};

} // namespace Orv::Hero

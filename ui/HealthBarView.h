#pragma once

// A pooled health bar over a world anchor: a quick bar and a trailing bar that follows it, a number label
// ("70/100"), and up to _maxBuffsCount icons of the buffs on its entity in the order they started, each
// with its remaining time. A bar keeps one icon pool for all the entities it serves; an icon that finishes
// loading after its bar went back to the pool is given back at once.

#include "engine/ecs/PackedEntity.h"
#include "ui/RectUiView.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Ecs {
class World;
}
namespace Engine::Scene {
class RectTransform;
}
namespace Engine::Tween {
class Tween;
template <typename T>
class Tweener;
}
namespace Engine::Ui {
class CanvasGroup;
class Slider;
class Text;
}
namespace Orv::Core {
struct NumberFormatData;
struct SharedData;
}
namespace Orv::Ecs {
template <typename T>
class UISimplePool;
}

namespace Orv::Ui {

class BuffStatusView;

class HealthBarView : public RectUiView {
public:
    static constexpr int IconPoolSize = 5;
    // Icons a bar's pool makes with the bar: one shown and one still fading out when its buff comes back, so
    // a battle's buffs do not make icons (a template instantiated each) in the frames they start in.
    static constexpr int IconsMadeWithTheBar = 2;

    void Setup(std::shared_ptr<Engine::Ecs::World> world, Orv::Core::SharedData* sharedData);
    void SetActive(bool value) override;
    void PrefetchPlacement() const override;
    void SetValue(float current, float max);
    // Shows the icon of buff `buffId` on `buffEntity` (the icon arrives once its view is loaded).
    void OnBuffStarted(const Engine::Ecs::PackedEntity& buffEntity, const std::string& buffId);
    void OnBuffEnded(const std::string& buffId);

    // The icons shown, in the order they started.
    std::vector<std::string> ShownBuffs() const;
    BuffStatusView* Icon(const std::string& buffId) const;
    const Engine::Ui::Text* NumberText() const { return _numberText; }
    Engine::Ui::Slider* MainTrace() const { return _mainTraceSlider; }
    Engine::Ui::Slider* BackTrace() const { return _backTraceSlider; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    using IconPool = Orv::Ecs::UISimplePool<BuffStatusView>;

private:
    struct BuffLaunchedData {
        bool HasTimer = false;
        float StartTime = 0.0f;
        Engine::Ecs::PackedEntity TimeEntity;
        BuffStatusView* View = nullptr;
    };
    std::vector<std::pair<std::string, BuffLaunchedData>>::iterator Find(const std::string& buffId);
    // Shows `buffId`'s icon on `view` unless the buff shows one already (then false: the caller gives the
    // view back).
    bool ShowIcon(BuffStatusView& view, const std::string& buffId, BuffLaunchedData data, const std::string& icon);
    void KillTracesTweens();
    void ReleaseIcons();

    // First of the fields, beside the view's flags: the frame's Update walk over every bar reads these.
    std::vector<std::pair<std::string, BuffLaunchedData>> _buffs;
    std::shared_ptr<Engine::Ecs::World> _world;

    Engine::Ui::Slider* _mainTraceSlider = nullptr;
    Engine::Ui::Slider* _backTraceSlider = nullptr;
    float _traceTime = 0.5f;
    Engine::Ui::Text* _numberText = nullptr;
    std::string _numberFormat = "{0}/{1}";
    Engine::Scene::RectTransform* _buffsStorage = nullptr;
    float _maxBuffsCount = 3.0f;
    std::string _buffStatusViewTemplate;

    Orv::Core::SharedData* _sharedData = nullptr;
    const Orv::Core::NumberFormatData* _formatData = nullptr;
    // The traces' tweens are kept once killed, to be replayed by the next change rather than made anew.
    std::shared_ptr<Engine::Tween::Tweener<float>> _mainTraceTween;
    std::shared_ptr<Engine::Tween::Tweener<float>> _backTraceTween;
    std::shared_ptr<Engine::Tween::Tween> _hideTraceTween;
    std::shared_ptr<IconPool> _buffViewPool;
    // Counts the bar's returns to its pool, so an icon that arrives for an earlier use is dropped.
    std::shared_ptr<int> _use = std::make_shared<int>(0);
};

} // namespace Orv::Ui

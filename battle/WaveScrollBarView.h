#pragma once

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Engine::Ecs {
class Filter;
class World;
}
namespace Engine::Scene {
class RectTransform;
}
namespace Engine::Tween {
class Tween;
}
namespace Engine::Ui {
class CanvasGroup;
class ScrollRect;
}
namespace Orv::Core {
struct SharedData;
}
namespace Orv::Ecs {
template <typename T>
class UISimplePool;
}

namespace Orv::Battle {

class WaveTemplateView;

// The battle screen's bar of the level's waves, shown between waves: one icon per wave numbered from 1
// (the first and the last are fixed icons of the template, the ones between come from a pool), the passed
// ones filled, the last one the boss. A wave start fills that wave's icon, scrolls the bar to the progress
// and fades the bar out after a short delay; a wave's end fades it in again.
//
// The battle screen calls SetWorld when it opens, OnRun every frame and Dispose when it closes. The icons
// are built once the level entity exists; show, hide and scroll requests made before that wait for them,
// and of the show and hide requests the latest one wins. Every wait ends with Dispose or with the bar's
// object, whichever comes first. A wave number outside the bar's icons (a start past the last wave) is
// ignored, and a level without waves shows no icon and scrolls nowhere.
class WaveScrollBarView : public Engine::Scene::Component {
public:
    WaveScrollBarView();
    ~WaveScrollBarView() override;

    void SetWorld(Engine::Ecs::World* world, Orv::Core::SharedData* sharedData);
    void OnRun();
    void Dispose();
    // The wave-start update without a wave, then one more wave counted as passed (a debug control's).
    void FakeCompleteLevel();

    [[nodiscard]] bool Inited() const { return _inited; }
    [[nodiscard]] int PassedWave() const { return _passedWave; }
    [[nodiscard]] int FinalWave() const { return _finalWave; }
    // The icons in wave order (wave n at n - 1); a destroyed one reads null.
    std::vector<WaveTemplateView*> Waves() const;
    // The scroll position the passed waves call for: x = passed / waves, 0 below 0.2 and 1 above 0.8
    // (0 without waves); y the scroll view's vertical position as it is.
    [[nodiscard]] glm::vec2 GetRatio() const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnDestroy() override;

private:
    Engine::Async::Task<> InitWhenLevelExists(Engine::Async::CancellationToken token);
    Engine::Async::Task<> InitWaves(Engine::Async::CancellationToken token);
    Engine::Async::Task<> SetVisible(bool visible);
    Engine::Async::Task<> UpdateVisual();
    // Waits in steps of 100 ms of real time; false when the bar was disposed first.
    Engine::Async::Task<bool> WaitInited(Engine::Async::CancellationToken token);
    void AnimateWave(int waveNumber);
    void ApplyRatio();
    void KillTweens();

    Engine::Scene::WeakRef<Engine::Scene::RectTransform> _wavesContainer;
    Engine::Scene::WeakRef<Engine::Ui::ScrollRect> _scrollRect;
    Engine::Scene::WeakRef<Engine::Ui::CanvasGroup> _canvasGroup;
    float _animationDuration = 0.3f;  // seconds
    float _disableDelay = 0.5f;       // seconds
    float _scrollFadeDuration = 0.5f; // seconds
    Engine::Scene::WeakRef<WaveTemplateView> _firstWaveView;
    Engine::Scene::WeakRef<WaveTemplateView> _endWaveView;
    std::string _waveTemplate;

    std::unique_ptr<Orv::Ecs::UISimplePool<WaveTemplateView>> _wavesPool;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::World* _world = nullptr;
    std::vector<Engine::Scene::WeakRef<WaveTemplateView>> _waves;
    int _passedWave = 0;
    int _finalWave = 0;
    Engine::Ecs::Filter* _levelDataFilter = nullptr;
    Engine::Ecs::Filter* _waveStartEvent = nullptr;
    Engine::Ecs::Filter* _waveCompleteEvent = nullptr;
    std::shared_ptr<Engine::Tween::Tween> _scrollTween;
    std::shared_ptr<Engine::Tween::Tween> _fadeSeq;
    bool _inited = false;
    // Ends the waits of the current binding.
    Engine::Async::CancellationTokenSource _binding;
    // The latest show or hide request; an older one that finishes waiting later gives way to it.
    int _visibilityRequest = 0;
};

} // namespace Orv::Battle

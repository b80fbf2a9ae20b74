#pragma once

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "ui/RectUiView.h"

#include <memory>

namespace Engine::Anim {
class Animator;
}
namespace Engine::Ecs {
class Filter;
class World;
}
namespace Engine::Tween {
template <typename T>
class Tweener;
}
namespace Engine::Ui {
class Image;
class Slider;
class Text;
}
namespace Orv::Core {
struct SharedData;
}

namespace Orv::Ui {

// The HUD's bar of the running wave: shown from each wave start until the wave is won or lost, with the
// wave's number (or the boss mark on a boss wave) and a slider of the share of the wave's enemies spawned
// so far. Each change of the spawned count animates the slider and sends OnWaveUiUpdateEvent with the new
// share, which the analytics read; nothing is animated or sent while the count stands still.
//
// The battle screen calls SetWorld when it opens, OnRun every frame and Dispose when it closes. Showing
// waits one and a half animation lengths of real time; a later show or hide, and Dispose, end that wait.
class WaveBarView final : public RectUiView {
public:
    WaveBarView();
    ~WaveBarView() override;

    void SetWorld(Engine::Ecs::World* world, Orv::Core::SharedData* sharedData);
    void OnRun();
    void Dispose();

    [[nodiscard]] int CurrentWave() const { return _currentWave; }
    [[nodiscard]] float TotalEnemiesCount() const { return _totalEnemiesCount; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnDestroy() override;

private:
    void SetUp();
    void UpdateProgress();
    void Show();
    void Hide();
    Engine::Async::Task<> ShowAfter(float delay, Engine::Async::CancellationToken token);
    Engine::Async::CancellationToken NewVisibilityRequest();
    void KillSliderTween();

    Engine::Scene::WeakRef<Engine::Ui::Slider> _slider;
    Engine::Scene::WeakRef<Engine::Anim::Animator> _animator;
    float _animationTime = 0.3f;  // seconds
    Engine::Scene::WeakRef<Engine::Ui::Image> _bossIcon;
    Engine::Scene::WeakRef<Engine::Ui::Text> _numberText;

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    int _currentWave = 0;
    int _prevSpawnedEnemiesCount = 0;
    float _totalEnemiesCount = 0.0f;
    // Kept once killed, to be replayed by the next change rather than made anew.
    std::shared_ptr<Engine::Tween::Tweener<float>> _sliderTween;
    Engine::Ecs::Filter* _waveStartEvent = nullptr;
    Engine::Ecs::Filter* _waveCompleteEvent = nullptr;
    Engine::Ecs::Filter* _waveLoseEvent = nullptr;
    Engine::Ecs::Filter* _waveInProgress = nullptr;
    Engine::Ecs::Filter* _levelDataFilter = nullptr;
    // The running show or hide; a new one, or Dispose, ends it.
    Engine::Async::CancellationTokenSource _visibility;
};

} // namespace Orv::Ui

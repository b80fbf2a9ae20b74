/*
 * Drives the wave bar by polling the world's events in OnRun, through filters that SetWorld
 * caches. A wave start computes the totals and shows the bar, a changed spawn count moves the
 * slider, and a won or lost wave hides it. Showing and hiding share one cancellation source, so a
 * new request ends the one before it, and slider moves share one tween. Dispose and OnDestroy
 * clear _world, after which OnRun does nothing until SetWorld is called again.
 */
#include "ui/WaveBarView.h"

#include "battle/OnWaveUiUpdateEvent.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveLoseEvent.h"
#include "battle/WaveStartEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/utils/UiAnimationTools.h"
#include "engine/anim/Animator.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

#include <fmt/format.h>

namespace Orv::Ui {

using namespace Engine::Ecs;

WaveBarView::WaveBarView() = default;

WaveBarView::~WaveBarView()
{
    // ShowAfter runs detached, so its wait has to be ended through the token.
    _visibility.Cancel();
}

void WaveBarView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    RectUiView::Fields(visitor);
    visitor("_slider", _slider);
    visitor("_animator", _animator);
    visitor("_animationTime", _animationTime);
    visitor("_bossIcon", _bossIcon);
    visitor("_numberText", _numberText);
}

void WaveBarView::SetWorld(World* world, Orv::Core::SharedData* sharedData)
{
    _world = world;
    _sharedData = sharedData;
    _waveStartEvent = &_world->GetFilter<Include<Orv::Battle::WaveStartEvent>>();
    _waveCompleteEvent = &_world->GetFilter<Include<Orv::Core::WaveCompleteEvent>>();
    _waveLoseEvent = &_world->GetFilter<Include<Orv::Battle::WaveLoseEvent>>();
    _waveInProgress =
        &_world->GetFilter<Include<Orv::Core::LevelDataComponent, Orv::Battle::WaveInProgressComponent>>();
    _levelDataFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent>>();
    // Ends a wait left from an earlier opening, which could otherwise reactivate the object hidden
    // on the next line.
    NewVisibilityRequest();
    GetGameObject().SetActive(false);
}

void WaveBarView::OnRun()
{
    if (_world == nullptr || _world->IsDestroyed()) {
        return;
    }
    // The start comes first so that progress is measured against the new wave's totals. The hides
    // come last, so a wave that starts and ends within one frame leaves the bar hidden.
    if (!_waveStartEvent->IsEmpty()) {
        SetUp();
    }
    if (!_waveInProgress->IsEmpty()) {
        UpdateProgress();
    }
    if (!_waveCompleteEvent->IsEmpty()) {
        Hide();
    }
    if (!_waveLoseEvent->IsEmpty()) {
        Hide();
    }
}

void WaveBarView::SetUp()
{
    const auto* storage = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    const Orv::Core::LevelConfig* config = storage != nullptr ? storage->LevelConfig.get() : nullptr;
    // Without a config or level entity the bar stays as it was, neither reset nor shown.
    if (config == nullptr || _levelDataFilter->IsEmpty()) {
        return;
    }
    const Orv::Core::WaveConfig* wave = nullptr;
    try {
        wave = &Orv::Core::WorldExtension::GetCurrentWaveConfig(_world, *config, *_levelDataFilter);
    } catch (const Orv::Core::WaveIndexError& error) {
        // The wave system refuses such a start; the bar has no wave to show.
        Engine::Core::Log::Warning("[Wave bar]: {0}", error.what());
        return;
    }
    const auto* player = _sharedData->PlayerProfileManager != nullptr ? _sharedData->PlayerProfileManager->Data()
                                                                       : nullptr;
    // The number shown is the wave being played: 4 waves passed gives 5, and a missing profile
    // gives 1.
    _currentWave = (player != nullptr ? player->WavesPassed : 0) + 1;
    _prevSpawnedEnemiesCount = 0;
    // The total spans every portal of the wave: entries of 3 and 2 at one portal and 5 at another
    // make 10.
    int total = 0;
    for (const auto& portal : wave->Datas()) {
        for (const auto& entry : portal.PortalData) {
            total += entry.Count;
        }
    }
    _totalEnemiesCount = static_cast<float>(total);
    if (auto* icon = _bossIcon.Get()) {
        icon->GetGameObject().SetActive(wave->IsBossWave);
    }
    if (auto* text = _numberText.Get()) {
        text->GetGameObject().SetActive(!wave->IsBossWave);
        text->SetText(fmt::format("{0}", _currentWave));
    }
    // A tween still running from the last wave would write over the zero set below.
    KillSliderTween();
    if (auto* slider = _slider.Get()) {
        slider->SetValue(0.0f);
    }
    Show();
}

// With 10 enemies in total, 4 spawned gives 0.4 and 12 gives 1. A count equal to the last one
// returns early, so a wave still at zero sends no event.
void WaveBarView::UpdateProgress()
{
    const auto level = _waveInProgress->First();
    const int spawned = _world->GetStore<Orv::Battle::WaveInProgressComponent>().Get(level).SpawnedEnemies;
    if (spawned == _prevSpawnedEnemiesCount) {
        return;
    }
    _prevSpawnedEnemiesCount = spawned;
    KillSliderTween();
    // A wave without enemies never spawns one; a count past the configured total (a queue changed under
    // the bar) reads as the whole wave.
    const float progress =
        _totalEnemiesCount > 0.0f ? std::min(static_cast<float>(spawned) / _totalEnemiesCount, 1.0f) : 1.0f;
    if (auto* slider = _slider.Get()) {
        // The previous tween is handed back in for reuse, which is why KillSliderTween keeps the
        // pointer.
        _sliderTween = Engine::Ui::SliderValue(*slider, progress, _animationTime, _sliderTween);
        _sliderTween->SetEase(Engine::Tween::Ease::OutCubic);
    }
    // Sent even when the slider is gone, since listeners need the share and not the widget.
    Orv::Ecs::EcsExtensions::SendEvent(_world, Orv::Battle::OnWaveUiUpdateEvent{progress});
}

// The old source is cancelled before it is replaced; otherwise its task would run on with no one
// left able to stop it.
Engine::Async::CancellationToken WaveBarView::NewVisibilityRequest()
{
    _visibility.Cancel();
    _visibility = Engine::Async::CancellationTokenSource();
    return _visibility.Token();
}

void WaveBarView::Show()
{
    const auto token = NewVisibilityRequest();
    // At the default animation time of 0.3 this is 0.45 seconds.
    const float delay = 1.5f * _animationTime;
    if (auto* animator = _animator.Get()) {
        Engine::Async::FireAndForget(
            Orv::Ecs::UiAnimationTools::Show(GetGameObject(), *animator, delay, _animationTime, token));
        return;
    }
    Engine::Async::FireAndForget(ShowAfter(delay, token));
}

// The token is taken by value because the coroutine outlives the caller's local. The object is
// held weakly and checked after the wait, as it may be destroyed meanwhile; no member is touched
// from then on.
Engine::Async::Task<> WaveBarView::ShowAfter(float delay, Engine::Async::CancellationToken token)
{
    Engine::Scene::WeakRef<Engine::Scene::GameObject> object(GetGameObject());
    co_await Engine::Async::Delay(delay, token);
    if (auto* shown = object.Get()) {
        shown->SetActive(true);
    }
}

// Taking a new token also cancels a show still waiting, so a wave that ends early does not bring
// the bar up afterwards. Without an animator the bar disappears at once.
void WaveBarView::Hide()
{
    const auto token = NewVisibilityRequest();
    if (auto* animator = _animator.Get()) {
        Engine::Async::FireAndForget(
            Orv::Ecs::UiAnimationTools::Hide(GetGameObject(), *animator, 0.0f, _animationTime, token));
        return;
    }
    GetGameObject().SetActive(false);
}

void WaveBarView::KillSliderTween()
{
    if (_sliderTween != nullptr) {
        _sliderTween->Kill();
    }
}

// Clearing _world also keeps OnRun away from the cached filters, which belong to that world.
void WaveBarView::Dispose()
{
    _visibility.Cancel();
    KillSliderTween();
    GetGameObject().SetActive(false);
    _world = nullptr;
}

// Does the same as Dispose but leaves the game object's active state alone, as it is being
// destroyed.
void WaveBarView::OnDestroy()
{
    _visibility.Cancel();
    KillSliderTween();
    _world = nullptr;
}

} // namespace Orv::Ui

/*
 * Builds the battle screen's row of wave icons for the bound level, then keeps its fade, scroll
 * position and icon fill in step with wave events. SetWorld starts two coroutines: one waits for
 * the level entity and builds the icons, the other waits for _inited and fades the bar in. OnRun
 * turns wave start and wave complete events into UpdateVisual and SetVisible calls, which wait for
 * _inited too. These waits share the token of _binding, which SetWorld replaces and Dispose or
 * OnDestroy cancels. _passedWave drives both the icon to fill and the scroll ratio.
 */
#include "battle/WaveScrollBarView.h"

#include "battle/WaveStartEvent.h"
#include "battle/WaveTemplateView.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "ecs/pools/UISimplePool.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTweens.h"

namespace Orv::Battle {

using namespace Engine::Ecs;

namespace {

constexpr int PoolMaxSize = 10;
constexpr int PoolStartSize = 100;
// Seconds between two looks at _inited, so a request made before the icons exist acts up to about
// a tenth of a second after they are ready.
constexpr double InitedPollSeconds = 0.1;

} // namespace

WaveScrollBarView::WaveScrollBarView() = default;

WaveScrollBarView::~WaveScrollBarView()
{
    // The coroutines use this object's members after they resume, so their token must be cancelled
    // before the members go.
    _binding.Cancel();
}

void WaveScrollBarView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_wavesContainer", _wavesContainer);
    visitor("_scrollRect", _scrollRect);
    visitor("_canvasGroup", _canvasGroup);
    visitor("_animationDuration", _animationDuration);
    visitor("_disableDelay", _disableDelay);
    visitor("_scrollFadeDuration", _scrollFadeDuration);
    visitor("_firstWaveView", _firstWaveView);
    visitor("_endWaveView", _endWaveView);
    visitor("_waveTemplate", _waveTemplate);
}

void WaveScrollBarView::SetWorld(World* world, Orv::Core::SharedData* sharedData)
{
    // A second binding (the screen shown again) ends the waits of the first.
    _binding.Cancel();
    // The new source must be in place before the coroutines below start, because SetVisible reads
    // its token from _binding itself.
    _binding = Engine::Async::CancellationTokenSource();
    _world = world;
    _sharedData = sharedData;
    _levelDataFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent>>();
    _waveStartEvent = &_world->GetFilter<Include<WaveStartEvent>>();
    _waveCompleteEvent = &_world->GetFilter<Include<Orv::Core::WaveCompleteEvent>>();

    // Without a profile the bar counts from zero passed waves instead of failing.
    const auto* player = _sharedData != nullptr && _sharedData->PlayerProfileManager != nullptr
                             ? _sharedData->PlayerProfileManager->Data()
                             : nullptr;
    _passedWave = player != nullptr ? player->WavesPassed : 0;
    _waves.clear();
    if (_wavesPool) {
        _wavesPool->DisposePool();
    }
    _wavesPool.reset();
    // With no resource manager or template the pool stays null. InitWaves throws for that just
    // when a wave needs a pooled icon, so a level of one or two waves can still be shown.
    if (_sharedData != nullptr && _sharedData->ResourceManager != nullptr && !_waveTemplate.empty()) {
        _wavesPool = std::make_unique<Orv::Ecs::UISimplePool<WaveTemplateView>>(
            *_sharedData->ResourceManager, _waveTemplate, &GetTransform(), _wavesContainer.Get(), PoolMaxSize,
            PoolStartSize);
    }
    KillTweens();
    // Goes false before SetVisible starts, so that fade waits for the new icons rather than acting
    // on the previous build.
    _inited = false;
    Engine::Async::FireAndForget(InitWhenLevelExists(_binding.Token()));
    Engine::Async::FireAndForget(SetVisible(true));
}

Engine::Async::Task<> WaveScrollBarView::InitWhenLevelExists(Engine::Async::CancellationToken token)
{
    // The level entity may appear after the screen opens. The token is checked after each frame
    // and before the filter is read again, since the binding may have ended meanwhile.
    while (_levelDataFilter->IsEmpty()) {
        co_await Engine::Async::NextFrame();
        if (token.IsCancellationRequested()) {
            co_return;
        }
    }
    co_await InitWaves(token);
}

Engine::Async::Task<> WaveScrollBarView::InitWaves(Engine::Async::CancellationToken token)
{
    const auto* storage = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    const Orv::Core::LevelConfig* config = storage != nullptr ? storage->LevelConfig.get() : nullptr;
    _finalWave = config != nullptr ? static_cast<int>(config->Waves.size()) : 0;
    const int count = _finalWave;
    WaveTemplateView* end = _endWaveView.Get();
    if (count > 0) {
        if (auto* first = _firstWaveView.Get()) {
            first->GetGameObject().SetActive(true);
            // A wave counts as passed when its number is at most _passedWave: with 2 passed of 5,
            // waves 1 and 2 are set up full and 3 to 5 empty.
            first->SetUp(1, _passedWave > 0);
            first->SetBoosState(false);
        }
        // Stored even when the reference is null, to keep wave n at index n - 1 for AnimateWave.
        _waves.emplace_back(_firstWaveView);
        if (end != nullptr) {
            end->GetGameObject().SetActive(true);
            end->SetUp(count, _passedWave >= _finalWave);
            end->SetBoosState(true);
        }
        // Pooled icons stand for waves 2 to count - 1: with 5 waves these are 2, 3 and 4, with 2
        // waves there are none. Each is awaited before the next is requested, so _waves grows in
        // wave order.
        for (int wave = 2; wave < count; ++wave) {
            if (!_wavesPool) {
                throw std::runtime_error("[Wave scroll bar]: no wave icon template to show wave " +
                                         std::to_string(wave) + " of " + std::to_string(count));
            }
            WaveTemplateView* icon = nullptr;
            try {
                icon = co_await _wavesPool->Get();
            } catch (const Orv::Ecs::PoolUnavailableError&) {
                // Disposing the pool can make a pending request fail. Once the token is cancelled
                // that is expected and ends quietly; otherwise the error goes on to the caller.
                if (token.IsCancellationRequested()) {
                    co_return;
                }
                throw;
            }
            // Checked again after the wait: _waves may by now belong to a newer binding, which
            // must not receive this icon.
            if (token.IsCancellationRequested()) {
                co_return;
            }
            icon->SetUp(wave, _passedWave >= wave);
            icon->SetBoosState(false);
            _waves.emplace_back(icon);
        }
    } else {
        // Nothing to show: neither fixed icon stands for a wave.
        for (auto* fixed : {_firstWaveView.Get(), end}) {
            if (fixed != nullptr) {
                fixed->GetGameObject().SetActive(false);
            }
        }
    }
    if (count > 0) {
        // The end pointer was read before the waits in the loop, so the weak reference is asked
        // again before the pointer is used.
        if (end != nullptr && _endWaveView.Get() != nullptr) {
            end->GetTransform().SetAsLastSibling();
        }
        _waves.emplace_back(_endWaveView);
    }
    ApplyRatio();
    // Set last, since it releases the SetVisible and UpdateVisual calls that poll it, and those
    // need the complete _waves and _finalWave.
    _inited = true;
}

void WaveScrollBarView::ApplyRatio()
{
    if (auto* scroll = _scrollRect.Get()) {
        scroll->SetHorizontalNormalizedPosition(GetRatio().x);
    }
}

Engine::Async::Task<> WaveScrollBarView::SetVisible(bool visible)
{
    // Numbers the request so it can be compared after the wait: if a show takes 1 and a hide takes
    // 2 while the icons are being built, the show finds 2 and gives up.
    const int request = ++_visibilityRequest;
    const Engine::Async::CancellationToken token = _binding.Token();
    while (!_inited) {
        co_await Engine::Async::Delay(InitedPollSeconds, token);
    }
    if (request != _visibilityRequest) {
        co_return;
    }
    // An unfinished fade is killed first, or two tweens would write the same alpha.
    if (_fadeSeq != nullptr) {
        _fadeSeq->Kill();
        _fadeSeq.reset();
    }
    auto* group = _canvasGroup.Get();
    auto* tweens = Engine::Tween::TweenManager::Current();
    // Without a tween manager the alpha jumps straight to its end value, with no delay.
    if (group == nullptr || tweens == nullptr) {
        if (group != nullptr) {
            group->Alpha = visible ? 1.0f : 0.0f;
        }
        co_return;
    }
    auto sequence = tweens->CreateSequence();
    if (!visible) {
        sequence->AppendInterval(_disableDelay);
    }
    sequence->Append(Engine::Ui::Fade(*group, visible ? 1.0f : 0.0f, _animationDuration));
    _fadeSeq = std::move(sequence);
}

Engine::Async::Task<> WaveScrollBarView::UpdateVisual()
{
    const Engine::Async::CancellationToken token = _binding.Token();
    while (!_inited) {
        co_await Engine::Async::Delay(InitedPollSeconds, token);
    }
    if (_scrollTween != nullptr) {
        _scrollTween->Kill();
        _scrollTween.reset();
    }
    // The passed count is also the index of the wave now starting: with 2 passed, wave 3 is
    // filled, held at _waves[2].
    AnimateWave(_passedWave + 1);
    auto* scroll = _scrollRect.Get();
    auto* tweens = Engine::Tween::TweenManager::Current();
    if (scroll == nullptr) {
        co_return;
    }
    if (tweens == nullptr) {
        ApplyRatio();
        co_return;
    }
    // The tween can outlive the scroll view, so its callbacks hold a weak reference: once the view
    // is gone, the getter reads 0 and the setter writes nothing.
    Engine::Scene::WeakRef<Engine::Ui::ScrollRect> weak(scroll);
    auto tween = tweens->To(
        [weak] { return weak ? weak->HorizontalNormalizedPosition() : 0.0f; },
        [weak](const float& x) {
            if (auto* target = weak.Get()) {
                target->SetHorizontalNormalizedPosition(x);
            }
        },
        GetRatio().x, _scrollFadeDuration);
    tween->SetTarget(scroll).SetLink([weak] { return bool(weak); });
    _scrollTween = std::move(tween);
}

void WaveScrollBarView::AnimateWave(int waveNumber)
{
    // A start past the last wave (or before the first) has no icon to fill.
    if (waveNumber < 1 || waveNumber > static_cast<int>(_waves.size())) {
        return;
    }
    if (auto* icon = _waves[static_cast<std::size_t>(waveNumber - 1)].Get()) {
        icon->Animate();
    }
}

glm::vec2 WaveScrollBarView::GetRatio() const
{
    // With 6 waves, 1 passed gives 0.17 and snaps to 0, 3 give 0.5 and stay, 5 give 0.83 and snap
    // to 1. The division is done in float, as integers would drop the fraction.
    float x = _finalWave > 0 ? static_cast<float>(_passedWave) / static_cast<float>(_finalWave) : 0.0f;
    if (x < 0.2f) {
        x = 0.0f;
    } else if (x > 0.8f) {
        x = 1.0f;
    }
    const auto* scroll = _scrollRect.Get();
    return {x, scroll != nullptr ? scroll->VerticalNormalizedPosition() : 0.0f};
}

void WaveScrollBarView::OnRun()
{
    // Dispose and OnDestroy clear _world, so a later frame call stops here before it touches the
    // filters.
    if (_world == nullptr || _world->IsDestroyed()) {
        return;
    }
    if (!_waveStartEvent->IsEmpty()) {
        const auto* player = _sharedData != nullptr && _sharedData->PlayerProfileManager != nullptr
                                 ? _sharedData->PlayerProfileManager->Data()
                                 : nullptr;
        // Read again at each start, because the profile may have moved on since SetWorld;
        // UpdateVisual derives the icon and the scroll target from it.
        if (player != nullptr) {
            _passedWave = player->WavesPassed;
        }
        Engine::Async::FireAndForget(UpdateVisual());
        Engine::Async::FireAndForget(SetVisible(false));
    }
    // Handled after the start: when both events share a frame, the show gets the later request
    // number and wins over the hide.
    if (!_waveCompleteEvent->IsEmpty()) {
        Engine::Async::FireAndForget(SetVisible(true));
    }
}

void WaveScrollBarView::FakeCompleteLevel()
{
    Engine::Async::FireAndForget(UpdateVisual());
    ++_passedWave;
}

std::vector<WaveTemplateView*> WaveScrollBarView::Waves() const
{
    std::vector<WaveTemplateView*> icons;
    icons.reserve(_waves.size());
    for (const auto& icon : _waves) {
        icons.push_back(icon.Get());
    }
    return icons;
}

void WaveScrollBarView::KillTweens()
{
    for (auto* tween : {&_fadeSeq, &_scrollTween}) {
        if (*tween != nullptr) {
            (*tween)->Kill();
            tween->reset();
        }
    }
}

void WaveScrollBarView::Dispose()
{
    // Cancelled before the pool is disposed, so an icon request that fails because of it finds a
    // cancelled token in InitWaves and ends quietly.
    _binding.Cancel();
    if (_wavesPool) {
        _wavesPool->DisposePool();
        _wavesPool.reset();
    }
    KillTweens();
    _waves.clear();
    _world = nullptr;
}

void WaveScrollBarView::OnDestroy()
{
    // The pool's container and the icons go with this object; only the waits and tweens need ending.
    _binding.Cancel();
    KillTweens();
    _wavesPool.reset();
    _waves.clear();
    _world = nullptr;
}

} // namespace Orv::Battle

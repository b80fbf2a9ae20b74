/*
 * Drives one health bar and its buff icons for whichever entity the bar currently serves. Setup
 * builds the icon pool and the tweens once, then resets the bar on each later call. SetValue moves
 * one slider at once and lets the other catch up, while OnBuffStarted, Update and OnBuffEnded add,
 * refresh and remove the entries of _buffs. Icons that arrive late are checked against the shared
 * counter _use, which ReleaseIcons and OnDestroy bump. An icon belongs either to an entry of
 * _buffs or to a pending release, so it goes back to the pool once.
 */
#include "ui/HealthBarView.h"

#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BuffKinds.h"
#include "core/config/BuffsConfig.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/UiConfig.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "core/utils/FormatUtils.h"
#include "ecs/pools/UISimplePool.h"
#include "ecs/time/DelayComponent.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "ui/BuffStatusView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Orv::Ui {

using Engine::Ecs::PackedEntity;

namespace {

// Holds its own reference to the pool, so the pool object outlives a bar destroyed during the
// wait. The icon has already left _buffs, so ReleaseIcons does not release it a second time.
Engine::Async::Task<void> DelayedRelease(std::shared_ptr<HealthBarView::IconPool> pool, BuffStatusView* icon, float seconds)
{
    co_await Engine::Async::Delay(seconds);
    pool->Release(icon);
}

// Loads one icon; drops it when the bar has been given back (or has shown the buff) meanwhile.
Engine::Async::Task<void> LoadIcon(std::shared_ptr<HealthBarView::IconPool> pool, std::shared_ptr<int> use, int expected,
                                   std::function<bool(BuffStatusView&)> show)
{
    BuffStatusView* icon = nullptr;
    try {
        icon = co_await pool->Get();
    } catch (const std::exception& error) {
        // Nothing was obtained, so there is nothing to release. The buff has no entry in _buffs,
        // and its next start can try again.
        Engine::Core::Log::Error("[HealthBarView]: no buff icon: {}", error.what());
        co_return;
    }
    // The counter is tested first, so show never runs for an earlier use: a load requested at use
    // 4 finds 5 after ReleaseIcons and returns its icon. The counter has its own allocation and
    // can be read even when the bar is gone.
    if (*use != expected || !show(*icon)) {
        pool->Release(icon);
    }
}

} // namespace

// Undoes what an earlier use left on a pooled icon: PlayEndingParticle set the alpha to 0, so
// without the reset here a reused icon would stay invisible.
void BuffStatusView::SetUp(const std::string& icon)
{
    if (_bar != nullptr) {
        _bar->SetFillAmount(0.0f);
    }
    if (_icon != nullptr) {
        _icon->Sprite.Address = icon;
    }
    if (_canvasGroup != nullptr) {
        _canvasGroup->Alpha = 1.0f;
    }
    if (_buffStartingFx != nullptr) {
        _buffStartingFx->SetActive(true);
    }
}

// Run while the pool is prewarmed, so that SetUp can later assign an address of up to
// IconAddressRoom characters without allocating.
void BuffStatusView::MakeRoomForIcon()
{
    if (_icon != nullptr) {
        _icon->Sprite.Address.reserve(IconAddressRoom);
    }
}

void BuffStatusView::SetProgress(float progress)
{
    if (_bar != nullptr) {
        _bar->SetFillAmount(progress);
    }
}

float BuffStatusView::Progress() const
{
    return _bar != nullptr ? _bar->FillAmount() : 0.0f;
}

// Hides the icon through its alpha and leaves the object active until DelayedRelease hands it
// back.
void BuffStatusView::PlayEndingParticle()
{
    if (_buffEndingFx != nullptr) {
        _buffEndingFx->SetActive(true);
    }
    if (_canvasGroup != nullptr) {
        _canvasGroup->Alpha = 0.0f;
    }
}

void BuffStatusView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_bar", _bar);
    visitor("_icon", _icon);
    visitor("_canvasGroup", _canvasGroup);
    visitor("_buffStartingFx", _buffStartingFx);
    visitor("_buffEndingFx", _buffEndingFx);
    visitor("_buffEndingFxDuration", _buffEndingFxDuration);
}

void HealthBarView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    RectUiView::Fields(visitor);
    visitor("_mainTraceSlider", _mainTraceSlider);
    visitor("_backTraceSlider", _backTraceSlider);
    visitor("_traceTime", _traceTime);
    visitor("_numberText", _numberText);
    visitor("_numberFormat", _numberFormat);
    visitor("_buffsStorage", _buffsStorage);
    visitor("_maxBuffsCount", _maxBuffsCount);
    visitor("_buffStatusViewTemplate", _buffStatusViewTemplate);
}

// May be called again for each entity the bar serves: the pool and tweens are made only while no
// pool exists, the rest is reset each time. Without a template or a resource manager there is no
// pool, and the bar works without icons.
void HealthBarView::Setup(std::shared_ptr<Engine::Ecs::World> world, Orv::Core::SharedData* sharedData)
{
    _world = std::move(world);
    _sharedData = sharedData;
    // One icon pool for the bar's whole life, whichever entities it serves.
    if (!_buffViewPool && !_buffStatusViewTemplate.empty() && sharedData != nullptr && sharedData->ResourceManager != nullptr) {
        // Icons fall back to the bar's own transform when no storage is assigned.
        Engine::Scene::Transform* storage = _buffsStorage != nullptr ? _buffsStorage : &GetTransform();
        _buffViewPool = std::make_shared<IconPool>(*sharedData->ResourceManager, _buffStatusViewTemplate, storage,
                                                   IconPoolSize, IconPoolSize, /*useExistedContainer=*/true);
        _buffViewPool->Prewarm(IconsMadeWithTheBar, [](BuffStatusView& icon) { icon.MakeRoomForIcon(); });
        _buffs.reserve(IconPoolSize);
        // The traces' tweens come with the bar, killed: its first changes replay them as later changes do,
        // instead of making them in the frame of a hit.
        if (Engine::Tween::TweenManager::Current() != nullptr) {
            // Pairs each slider with the member that keeps its tween, by address, so the loop
            // fills the members themselves. An existing tween is not replaced.
            for (auto [slider, tween] : {std::pair{_mainTraceSlider, &_mainTraceTween}, std::pair{_backTraceSlider, &_backTraceTween}}) {
                if (slider != nullptr && !*tween) {
                    *tween = Engine::Ui::SliderValue(*slider, slider->Value(), _traceTime);
                    (*tween)->Kill(false);
                }
            }
        }
    }
    const auto* storageConfig = sharedData != nullptr ? sharedData->GlobalConfigStorage : nullptr;
    // Points into the shared configuration and is not owned. When it is null, SetValue prints
    // plain integers.
    _formatData = storageConfig != nullptr && storageConfig->UiConfig ? &storageConfig->UiConfig->CombatNumbersFormatData : nullptr;
    SetActive(true);
    if (_mainTraceSlider != nullptr) {
        _mainTraceSlider->SetValue(1.0f);
    }
    if (_backTraceSlider != nullptr) {
        _backTraceSlider->SetValue(1.0f);
    }
}

// The storage is switched separately from the bar. Hiding always reaches it, while showing skips
// it if it is already active in the hierarchy, which saves a redundant call.
void HealthBarView::SetActive(bool value)
{
    RectUiView::SetActive(value);
    // Active in the hierarchy (the transform's copy of its object's flag) means active itself.
    if (_buffsStorage != nullptr && !(value && _buffsStorage->IsActiveAndEnabled())) {
        _buffsStorage->GetGameObject().SetActive(value);
    }
}

void HealthBarView::PrefetchPlacement() const
{
    RectUiView::PrefetchPlacement();
    Engine::Core::Prefetch(_buffsStorage, 128);
}

// Stops all running animation before a new value or a disable. The trace tweens keep their
// pointers for replay, but the hide tween is dropped because SetValue builds a new one with its
// own callback.
void HealthBarView::KillTracesTweens()
{
    for (auto* tween : {&_mainTraceTween, &_backTraceTween}) {
        if (*tween) {
            (*tween)->Kill(false);
        }
    }
    if (_hideTraceTween) {
        _hideTraceTween->Kill(false);
        _hideTraceTween.reset();
    }
}

// On a gain the trailing bar jumps and the main bar slides up to it; on a loss or no change the
// main bar jumps and the trailing bar slides down. With max 100 and both bars at 0.7, a value of
// 90 puts the trailing bar at 0.9 at once, while a value of 40 puts the main bar at 0.4 at once.
void HealthBarView::SetValue(float current, float max)
{
    KillTracesTweens();
    // A zero or negative maximum counts as an empty bar instead of dividing by it. The fraction is
    // not clamped here, so current above max gives more than 1.
    const float fraction = max > 0.0f ? current / max : 0.0f;
    if (_mainTraceSlider != nullptr && _backTraceSlider != nullptr) {
        if (_mainTraceSlider->Value() < fraction) {
            _backTraceSlider->SetValue(fraction);
            _mainTraceTween = Engine::Ui::SliderValue(*_mainTraceSlider, fraction, _traceTime, _mainTraceTween);
        } else {
            _mainTraceSlider->SetValue(fraction);
            _backTraceTween = Engine::Ui::SliderValue(*_backTraceSlider, fraction, _traceTime, _backTraceTween);
        }
    }
    if (_numberText != nullptr) {
        auto format = [this](float value) {
            // Drops the fraction toward zero: 70.9 is written as 70, and 0.6 as 0 although the bar
            // is not yet hidden.
            const int whole = static_cast<int>(std::trunc(value));
            return _formatData != nullptr ? Orv::Core::FormatUtils::FormatNumbers(*_formatData, whole) : std::to_string(whole);
        };
        // The pattern is a serialized field, so it can only be checked at run time. Both arguments
        // are strings, so a numeric specifier such as {0:d} throws; the label then keeps its
        // previous text.
        try {
            _numberText->SetText(fmt::format(fmt::runtime(_numberFormat), format(current), format(max)));
        } catch (const fmt::format_error& error) {
            Engine::Core::Log::Error("[HealthBarView]: bad number format '{}': {}", _numberFormat, error.what());
        }
    }
    if (current <= 0.0f) {
        if (auto* group = GetGameObject().GetComponent<Engine::Ui::CanvasGroup>()) {
            _hideTraceTween = Engine::Ui::Fade(*group, 0.0f, _traceTime);
            // The fade can finish after the view is gone, so the callback holds a weak reference
            // instead of this.
            Engine::Scene::WeakRef<HealthBarView> self(this);
            _hideTraceTween->OnComplete([self] {
                if (auto* view = self.Get()) {
                    view->SetActive(false);
                }
            });
        } else {
            SetActive(false);
        }
    }
}

// A linear search, because _buffs keeps the order in which icons were shown and OnBuffStarted
// takes the front entry as the oldest.
std::vector<std::pair<std::string, HealthBarView::BuffLaunchedData>>::iterator HealthBarView::Find(const std::string& buffId)
{
    return std::find_if(_buffs.begin(), _buffs.end(), [&](const auto& entry) { return entry.first == buffId; });
}

void HealthBarView::OnBuffStarted(const PackedEntity& buffEntity, const std::string& buffId)
{
    // A limit of -1 or less means no limit. With a limit of 3 and three icons shown, the first one
    // ends to make room. The empty test keeps front() from being called on an empty vector when
    // the limit is 0.
    if (_maxBuffsCount > -1.0f && static_cast<float>(_buffs.size()) >= _maxBuffsCount && !_buffs.empty()) {
        OnBuffEnded(_buffs.front().first);
    }
    std::int32_t entity = 0;
    if (!_world || !buffEntity.Unpack(_world.get(), entity) || _sharedData == nullptr ||
        _sharedData->GlobalConfigStorage == nullptr || !_sharedData->GlobalConfigStorage->BuffsConfig) {
        return;
    }
    // The id leads to the config, and the config's type name to the kind that knows where such a
    // buff is stored. An unknown id or type shows no icon.
    const auto config = _sharedData->GlobalConfigStorage->BuffsConfig->GetBuff(buffId);
    const auto* kind = config && config->BuffType ? Orv::Combat::BuffKinds::Find(config->BuffType->TypeName) : nullptr;
    if (kind == nullptr) {
        return;
    }
    // The buff component can sit on the linked ability entity instead of the buff entity. If the
    // link is absent or does not unpack, the search stays on the buff entity.
    std::int32_t holder = entity;
    if (config->UseAbilityEntity) {
        if (const auto* link = _world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().TryGet(entity)) {
            std::int32_t ability = 0;
            if (link->AbilityEntity.Unpack(_world.get(), ability)) {
                holder = ability;
            }
        }
    }
    const auto* buff = kind->Find(*_world, holder);
    if (buff == nullptr) {
        return;
    }
    // A buff that starts again while shown refills its one icon instead of getting a second.
    if (const auto shown = Find(buffId); shown != _buffs.end()) {
        shown->second.View->SetProgress(1.0f);
        return;
    }
    if (!_buffViewPool) {
        return;
    }
    BuffLaunchedData data;
    data.HasTimer = config->BuffEnding == Orv::Core::BuffEnding::ByTime;
    data.TimeEntity = buff->CooldownTimer;
    std::int32_t timer = 0;
    if (buff->CooldownTimer.Unpack(_world.get(), timer)) {
        if (const auto* delay = _world->GetStore<Orv::Ecs::DelayComponent>().TryGet(timer)) {
            // The time left at the start is the divisor in Update. It stays 0 when no delay is
            // found, and Update then leaves the icon full.
            data.StartTime = delay->TimeLeft;
        }
    }
    // A ready pool hands the icon out at once: shown now, as the loading routine would show it, without one.
    if (auto* ready = _buffViewPool->TryGet()) {
        if (!ShowIcon(*ready, buffId, data, config->BuffIcon)) {
            _buffViewPool->Release(ready);
        }
        return;
    }
    Engine::Scene::WeakRef<HealthBarView> self(this);
    // Captures copies, since the arguments of this call are gone by the time a load completes.
    auto show = [self, buffId, data, icon = config->BuffIcon](BuffStatusView& view) {
        auto* bar = self.Get();
        return bar != nullptr && bar->ShowIcon(view, buffId, data, icon);
    };
    // Passes the counter's present value beside the shared counter, so LoadIcon can tell whether
    // the bar has been given back since.
    Engine::Async::FireAndForget(LoadIcon(_buffViewPool, _use, *_use, std::move(show)));
}

// Looks for the buff again because two loads for the same id can be under way: the first to arrive
// is shown, the second gets false.
bool HealthBarView::ShowIcon(BuffStatusView& view, const std::string& buffId, BuffLaunchedData data, const std::string& icon)
{
    if (Find(buffId) != _buffs.end()) {
        return false;
    }
    view.SetUp(icon);
    // Must follow SetUp, which empties the bar.
    view.SetProgress(1.0f);
    data.View = &view;
    _buffs.emplace_back(buffId, data);
    return true;
}

// Does nothing for a buff without an icon, such as one already pushed out by the limit.
void HealthBarView::OnBuffEnded(const std::string& buffId)
{
    const auto shown = Find(buffId);
    if (shown == _buffs.end()) {
        return;
    }
    BuffStatusView* icon = shown->second.View;
    // OnBuffStarted passes the id stored in this very entry, so buffId must not be read after the
    // erase. The view pointer is taken out beforehand for the same reason.
    _buffs.erase(shown);
    icon->PlayEndingParticle();
    // During the ending effect the icon is no longer in _buffs, so the same buff can start again
    // with another icon.
    Engine::Async::FireAndForget(DelayedRelease(_buffViewPool, icon, icon->BuffEndingFxDuration()));
}

std::vector<std::string> HealthBarView::ShownBuffs() const
{
    std::vector<std::string> ids;
    for (const auto& [id, data] : _buffs) {
        ids.push_back(id);
    }
    return ids;
}

// Has its own loop because Find is not const. Returns null while the buff has no icon, including
// during its loading and its ending effect.
BuffStatusView* HealthBarView::Icon(const std::string& buffId) const
{
    for (const auto& [id, data] : _buffs) {
        if (id == buffId) {
            return data.View;
        }
    }
    return nullptr;
}

// Writes the share of time left: a timer that began at 8 and stands at 2 gives 0.25. If the timer
// no longer exists the icon keeps its last value until OnBuffEnded removes it.
void HealthBarView::Update()
{
    if (_buffs.empty() || !_world || _world->IsDestroyed()) {
        return;
    }
    auto& delays = _world->GetStore<Orv::Ecs::DelayComponent>();
    for (auto& [id, data] : _buffs) {
        std::int32_t timer = 0;
        if (data.HasTimer && data.StartTime > 0.0f && data.TimeEntity.Unpack(_world.get(), timer) && delays.Has(timer)) {
            data.View->SetProgress(delays.Get(timer).TimeLeft / data.StartTime);
        }
    }
}

void HealthBarView::ReleaseIcons()
{
    // Makes loads still under way stale, so their icons go back to the pool instead of onto a bar
    // serving another entity.
    ++*_use;
    for (auto& [id, data] : _buffs) {
        if (_buffViewPool) {
            _buffViewPool->Release(data.View);
        }
    }
    _buffs.clear();
}

void HealthBarView::OnDisable()
{
    KillTracesTweens();
    ReleaseIcons();
}

// Stale loads are marked and the view pointers dropped before the pool is disposed. Coroutines
// still waiting hold their own references to the pool object.
void HealthBarView::OnDestroy()
{
    ++*_use;
    _buffs.clear();
    if (_buffViewPool) {
        _buffViewPool->DisposePool();
        _buffViewPool.reset();
    }
}

} // namespace Orv::Ui

/*
 * Simulates rewarded ads on a private clock: requests queue delayed actions, and Tick runs those
 * that are due, raising the notifications from there. A unit moves from _loading to _ready when
 * its load succeeds and leaves _ready when it is shown, so another show needs another load. Loads
 * fail until the initialization delay has run out. Nothing is notified unless Tick runs, called
 * directly or through AttachTo.
 */
#include "engine/services/SimulatedAdMediationService.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/services/ServiceLog.h"

#include <algorithm>

namespace Engine::Services {

SimulatedAdMediationService::SimulatedAdMediationService(Settings settings, ServiceLog* log)
    : _settings(settings), _log(log)
{
}

SimulatedAdMediationService::~SimulatedAdMediationService()
{
    // The frame callback captures this, so it has to leave the loop before the object goes.
    Detach();
}

void SimulatedAdMediationService::SetSdkKey(std::string_view sdkKey)
{
    _sdkKey = std::string(sdkKey);
    // Only the call is journalled; the key itself is not passed on.
    Record("set_sdk_key");
}

void SimulatedAdMediationService::InitializeSdk()
{
    Record("initialize");
    if (_initializing || _initialized) {
        return;
    }
    _initializing = true;
    After(_settings.InitDelaySeconds, [this] {
        _initializing = false;
        _initialized = true;
        SdkInitialized.Raise();
    });
}

void SimulatedAdMediationService::LoadRewardedAd(std::string_view adUnitId)
{
    Record("load", adUnitId);
    // The delayed actions run after the caller's view may be gone, so they capture an owned copy.
    std::string unit(adUnitId);
    if (!_initialized) {
        After(0.0, [this, unit] { RewardedAdLoadFailed.Raise(unit, ErrorNotInitialized); });
        return;
    }
    if (_ready.contains(unit)) {
        After(0.0, [this, unit] { RewardedAdLoaded.Raise(unit); });
        return;
    }
    // A load already under way absorbs the repeat: one notification answers both.
    if (!_loading.insert(unit).second) {
        return;
    }
    // The result is settled at the request, not when the delay ends. With FailingLoads at 2, the
    // first two loads to get here fail and the third succeeds; EveryLoadFails leaves the count
    // alone.
    bool fails = _settings.EveryLoadFails;
    if (!fails && _settings.FailingLoads > 0) {
        --_settings.FailingLoads;
        fails = true;
    }
    After(_settings.LoadDelaySeconds, [this, unit, fails] {
        _loading.erase(unit);
        if (fails) {
            RewardedAdLoadFailed.Raise(unit, LoadErrorNoFill);
            return;
        }
        _ready.insert(unit);
        RewardedAdLoaded.Raise(unit);
    });
}

bool SimulatedAdMediationService::IsRewardedAdReady(std::string_view adUnitId) const
{
    return _ready.find(adUnitId) != _ready.end();
}

void SimulatedAdMediationService::ShowRewardedAd(std::string_view adUnitId)
{
    Record("show", adUnitId);
    std::string unit(adUnitId);
    const auto found = _ready.find(unit);
    if (found == _ready.end()) {
        After(0.0, [this, unit] { RewardedAdDisplayFailed.Raise(unit, DisplayErrorNotReady); });
        return;
    }
    // The ad is spent whatever the outcome, a failed display included.
    _ready.erase(found);
    switch (_settings.Outcome) {
    case ShowOutcome::Watched:
        After(_settings.VideoSeconds, [this, unit] {
            RewardedAdReceivedReward.Raise(unit);
            RewardedAdHidden.Raise(unit);
        });
        break;
    case ShowOutcome::ClosedEarly:
        // Closing early raises no reward; with the default 2 second video the ad hides after 1
        // second.
        After(_settings.VideoSeconds * 0.5, [this, unit] { RewardedAdHidden.Raise(unit); });
        break;
    case ShowOutcome::DisplayFailed:
        After(0.0, [this, unit] { RewardedAdDisplayFailed.Raise(unit, DisplayErrorFailed); });
        break;
    }
}

void SimulatedAdMediationService::Tick(double seconds)
{
    _now += std::max(0.0, seconds);
    // Actions may schedule more; those with a due time already passed run in this same tick.
    while (true) {
        auto next = std::min_element(_scheduled.begin(), _scheduled.end(), [](const Scheduled& a, const Scheduled& b) {
            return a.Due != b.Due ? a.Due < b.Due : a.Order < b.Order;
        });
        if (next == _scheduled.end() || next->Due > _now) {
            return;
        }
        // Moved out and erased before the call, because the action may schedule more and
        // reallocate the vector, leaving next dangling.
        auto action = std::move(next->Action);
        _scheduled.erase(next);
        action();
    }
}

void SimulatedAdMediationService::AttachTo(Engine::Core::FrameLoop& loop)
{
    Detach();
    _loop = &loop;
    _loopHandle = loop.Add(Engine::Core::FramePhase::Update, [this] { Tick(Core::Time::UnscaledDeltaTime()); });
}

void SimulatedAdMediationService::Detach()
{
    if (_loop != nullptr) {
        _loop->Remove(_loopHandle);
        _loop = nullptr;
    }
}

void SimulatedAdMediationService::After(double seconds, std::function<void()> action)
{
    // Due counts from _now, which during a Tick is already the end of that tick: a load requested
    // by an action inside Tick(10) from time 0 is due at 11 by default. Order keeps equal due
    // times first in, first out.
    _scheduled.push_back({_now + std::max(0.0, seconds), _order++, std::move(action)});
}

void SimulatedAdMediationService::Record(std::string_view call, std::string_view unit)
{
    if (_log != nullptr) {
        _log->Write("ads", call, {{"ad_unit", unit}});
    }
}

} // namespace Engine::Services

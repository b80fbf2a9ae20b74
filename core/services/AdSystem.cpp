/*
 * Takes each rewarded-ad request through the ads-off setting, the connection check, and then
 * either showing a ready video or loading one first. Run serves the requests synchronously, but
 * the video and loading results come back through callbacks that may arrive in a later frame or
 * after the system is gone. State needed by then is therefore kept in members, and the world is
 * looked up again through LiveWorld. The pause sent when an ad flow begins is ended by the
 * callback that closes the flow.
 */
#include "core/services/AdSystem.h"

#include "core/services/AdFailedEvent.h"
#include "core/services/AdSuccessEvent.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/IAdController.h"
#include "core/services/IAdFlowScreens.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/InternetFallbackComponent.h"
#include "core/services/SharedData.h"
#include "core/services/ShowRewardedAdRequest.h"
#include "ecs/EcsExtensions.h"
#include "ecs/time/PauseEvent.h"
#include "ecs/time/UnPauseEvent.h"
#include "engine/prefs/Preferences.h"

#include <stdexcept>

namespace Orv::Core {

using namespace AnalyticsParams;
using Ecs::EcsExtensions;
using Engine::Ecs::Include;

namespace {

// Runs `action` on the system when it still exists.
template <typename F>
auto Guarded(const std::shared_ptr<AdSystem*>& self, F action)
{
    // The callback holds only a weak reference to the system's _self, so it does not prolong the
    // system's life. Once the system is destroyed, lock() fails and the callback does nothing.
    return [weak = std::weak_ptr<AdSystem*>(self), action = std::move(action)]() mutable {
        if (const auto alive = weak.lock()) {
            action(**alive);
        }
    };
}

} // namespace

AdSystem::AdSystem(IAdController& adController, Engine::Prefs::Preferences& preferences, IAdFlowScreens& screens)
    : _adController(adController), _preferences(preferences), _screens(screens), _self(std::make_shared<AdSystem*>(this))
{
}

AdSystem::~AdSystem() = default;

void AdSystem::Init(Engine::Ecs::SystemGroup& systems)
{
    const SharedData* shared = systems.GetShared<SharedData>();
    // Serve and the callbacks use both services without a null check, so a missing one stops the
    // start-up here.
    if (shared == nullptr || shared->AnalyticsManager == nullptr || shared->InternetConnectionManager == nullptr) {
        throw std::logic_error("[AdSystem]: the shared data holds no analytics or connection service");
    }
    _analytics = shared->AnalyticsManager;
    _connection = shared->InternetConnectionManager;
    _world = systems.GetWorldPtr();
    _requests = &systems.GetWorld()->GetFilter<Include<ShowRewardedAdRequest>>();
}

void AdSystem::Run(Engine::Ecs::SystemGroup& systems)
{
    Engine::Ecs::World* world = systems.GetWorld();
    for (const std::int32_t entity : *_requests) {
        // Served first and removed second, because Serve still reads the placement from the
        // request. The removal makes a request count once instead of again on the next run.
        Serve(entity);
        // Serving may have deleted the entity with its request already.
        static_cast<void>(EcsExtensions::TryRemoveComponent<ShowRewardedAdRequest>(entity, world));
    }
}

void AdSystem::Serve(std::int32_t entity)
{
    Engine::Ecs::World* world = LiveWorld();
    // A missing key reads as 1, so ads are on by default; 0 or a negative number turns them off.
    if (_preferences.GetInt(AD_DATA, 1) <= 0) {
        // Ads are off: the reward comes at once, seen by the systems after this one in this run.
        // One success per entity and run: a second request of the same run adds nothing.
        static_cast<void>(EcsExtensions::TryAddComponent<AdSuccessEvent>(entity, world));
        return;
    }
    const bool connected = _connection->CheckForInternetConnection();
    const bool hasFallback = EcsExtensions::Has<InternetFallbackComponent>(entity, world);
    if (connected) {
        // A fallback is only for the offline case, so it is dropped once a connection exists.
        if (hasFallback) {
            EcsExtensions::RemoveComponent<InternetFallbackComponent>(entity, world);
        }
        // Sent before the ready check so that the game is paused both while a video plays and
        // while one loads. The matching UnPauseEvent comes from the callbacks in ShowVideo, or
        // from OnLoaded when no video became ready.
        EcsExtensions::SendEvent<Ecs::PauseEvent>(world);
        // Kept in a member because the request is removed right after Serve, while the watch
        // result is reported later.
        _currentPlacement = EcsExtensions::GetComponent<ShowRewardedAdRequest>(entity, world).Placement;
        if (_adController.IsRewardReady()) {
            _analytics->AdAvailable(AdType::rewarded, _currentPlacement, AdAvailable::success);
            ShowVideo();
        } else {
            _analytics->AdAvailable(AdType::rewarded, _currentPlacement, AdAvailable::not_available);
            LoadVideo();
        }
        return;
    }
    if (hasFallback) {
        // A copy, so the data does not depend on the component that is removed below.
        const InternetFallbackComponent fallback = EcsExtensions::GetComponent<InternetFallbackComponent>(entity, world);
        _screens.ShowFallbackPopup(fallback);
        EcsExtensions::RemoveComponent<InternetFallbackComponent>(entity, world);
    }
    _screens.ShowNoInternetPopup();
}

void AdSystem::ShowVideo()
{
    _analytics->AdStarted(AdType::rewarded, _currentPlacement, AdStartResult::start);
    // The first callback handles a watched video, the second a cancelled one. Both report to
    // analytics even if the world is gone, then send the unpause and the outcome only to a live
    // world.
    _adController.ShowRewarded(Guarded(_self,
                                       [](AdSystem& system) {
                                           system._analytics->AdWatch(AdType::rewarded, system._currentPlacement,
                                                                              AdWatchResult::watched);
                                           if (Engine::Ecs::World* world = system.LiveWorld()) {
                                               EcsExtensions::SendEvent<Ecs::UnPauseEvent>(world);
                                               EcsExtensions::SendEvent<AdSuccessEvent>(world);
                                           }
                                       }),
                               Guarded(_self, [](AdSystem& system) {
                                   system._analytics->AdWatch(AdType::rewarded, system._currentPlacement,
                                                                      AdWatchResult::canceled);
                                   if (Engine::Ecs::World* world = system.LiveWorld()) {
                                       EcsExtensions::SendEvent<Ecs::UnPauseEvent>(world);
                                       EcsExtensions::SendEvent<AdFailedEvent>(world);
                                   }
                               }));
}

void AdSystem::LoadVideo()
{
    AdLoadingScreenData data;
    data.AdController = &_adController;
    // Runs after the overlay has closed itself, as AdLoadingScreenData::BeginLoading calls close
    // before OnLoad.
    data.OnLoad = Guarded(_self, [](AdSystem& system) { system.OnLoaded(); });
    _screens.ShowLoadingOverlay(std::move(data));
}

void AdSystem::OnLoaded()
{
    // The end of loading does not mean success, so readiness is asked again. With no video to
    // show, nothing else would end the pause, hence the unpause below.
    if (_adController.IsRewardReady()) {
        ShowVideo();
        return;
    }
    if (Engine::Ecs::World* world = LiveWorld()) {
        EcsExtensions::SendEvent<Ecs::UnPauseEvent>(world);
    }
}

// The returned pointer does not keep the world alive, so callers ask for it afresh at each use.
// IsAlive is checked as well because a destroyed world can still be held by someone else.
Engine::Ecs::World* AdSystem::LiveWorld() const
{
    const auto world = _world.lock();
    return world && world->IsAlive() ? world.get() : nullptr;
}

} // namespace Orv::Core

/*
 * Follows a rewarded-ad request through a small ECS system group, from the request entity to the
 * analytics events, the loading overlay, the pause and the outcome marker. Each application step
 * runs the group once, so a frame count is also a count of runs. The simulated controller covers
 * the whole path with real waits, while the manual one stores its callbacks until a test calls
 * them. Callbacks can arrive between runs, and the marker they lead to is then seen by the probe
 * in the next run.
 */
#include "core/services/AdFailedEvent.h"
#include "core/services/AdSuccessEvent.h"
#include "core/services/AdSystem.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/IAdFlowScreens.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/NullAdController.h"
#include "core/services/SharedData.h"
#include "core/services/ShowRewardedAdRequest.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/time/PauseComponent.h"
#include "ecs/time/PauseSystem.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/ecs/DeleteAllSystem.h"
#include "engine/platform/RecordingPlatformServices.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RecordingAttributionService.h"
#include "engine/services/ServiceKeys.h"
#include "tests/core/services/AnalyticsTestSources.h"

#include <gtest/gtest.h>

namespace Orv::Core {
namespace {

using namespace AnalyticsParams;
using Ecs::EcsExtensions;
using Engine::Ecs::Include;

// The screen system's part: the overlay behaves as the loading screen does, the popups are recorded.
class TestScreens final : public IAdFlowScreens {
public:
    void ShowLoadingOverlay(AdLoadingScreenData data) override
    {
        Shown.push_back("overlay");
        // Set before loading begins, so that a load which ends at once still finds the overlay
        // open and the closing callback has the last word.
        OverlayOpen = true;
        AdLoadingScreenData::BeginLoading(data, [this] {
            OverlayOpen = false;
            Shown.push_back("overlay closed");
        });
    }
    void ShowFallbackPopup(const InternetFallbackComponent& fallback) override { Shown.push_back(fallback.PopupType); }
    void ShowNoInternetPopup() override { Shown.push_back("NoInternetPopup"); }

    bool OverlayOpen = false;
    std::vector<std::string> Shown;
};

// A controller whose answers the test plays by hand.
class ManualAdController final : public IAdController {
public:
    // Keeps the callbacks and calls neither. A second request replaces the pair of the first, so a
    // test can answer just the latest one. Calling a callback that was not set throws
    // std::bad_function_call, so a test must first run a frame that hands it over.
    void ShowRewarded(std::function<void()> onShowed, std::function<void()> onFailed) override
    {
        Showed = std::move(onShowed);
        Failed = std::move(onFailed);
    }
    void TryLoadAd(std::function<void()> onLoadFinished) override { Loaded = std::move(onLoadFinished); }
    bool IsRewardReady() override { return Ready; }

    bool Ready = false;
    std::function<void()> Showed;
    std::function<void()> Failed;
    std::function<void()> Loaded;
};

// Records the outcome markers the systems after AdSystem see in each run.
class MarkerProbe final : public Engine::Ecs::IRunSystem {
public:
    explicit MarkerProbe(std::vector<std::string>& seen) : _seen(seen) {}
    // Adds one word for each marker, so two outcomes in one run give two entries. It has to stand
    // after AdSystem and before the systems that delete the markers, or it would miss those made
    // in the same run.
    void Run(Engine::Ecs::SystemGroup& systems) override
    {
        auto* world = systems.GetWorld();
        for (int i = 0; i < world->GetStore<AdSuccessEvent>().Count(); ++i) {
            _seen.push_back("success");
        }
        for (int i = 0; i < world->GetStore<AdFailedEvent>().Count(); ++i) {
            _seen.push_back("failed");
        }
    }

private:
    std::vector<std::string>& _seen;
};

class AdSystemTest : public ::testing::Test {
protected:
    ~AdSystemTest() override
    {
        // A test may have destroyed and released the group already.
        if (_group) {
            _group->Destroy();
        }
        Engine::Scene::SceneManager::Reset();
    }

    // The battle's order around the ads: event unpacking first, then the services section, then the
    // end section's pause, the event clean-up and the removal of the markers.
    void Build(IAdController& controller)
    {
        // The managers must be in the shared data before Init, since the group hands that data to
        // its systems by pointer.
        _shared.AnalyticsManager = &_analytics;
        _shared.InternetConnectionManager = &_connection;
        _group = std::make_unique<Engine::Ecs::SystemGroup>(_owner, &_shared);
        _group->Add<Ecs::EventUnpackSystem>();
        _group->Add<AdSystem>(controller, _preferences, _screens);
        _group->Add<MarkerProbe>(_markers);
        _group->Add<Ecs::PauseSystem>();
        _group->Add<Ecs::EventCleanUpSystem>();
        // Removing the markers at the end of the run limits each one to a single pass: a marker
        // made during a run is gone after it, and one made between runs lasts through the next.
        _group->Add<Engine::Ecs::DeleteAllSystem<AdFailedEvent>>();
        _group->Add<Engine::Ecs::DeleteAllSystem<AdSuccessEvent>>();
        _group->Init();
        // The callback reads _group anew in each frame, so a test that releases the group must
        // also clear the loop before it steps again.
        _app.Loop().Add(Engine::Core::FramePhase::Update, [this] { _group->Run(); });
    }

    std::int32_t Request(AdPlacement placement)
    {
        const std::int32_t entity = _world->NewEntity();
        EcsExtensions::AddComponent<ShowRewardedAdRequest>(entity, _world).Placement = placement;
        return entity;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            _app.Step();
        }
    }

    // One PauseComponent on any entity is enough to count as paused.
    bool Paused() { return !_world->GetFilter<Include<Ecs::PauseComponent>>().IsEmpty(); }

    // "event:placement:result" of the advertising events so far.
    std::vector<std::string> AdEvents() const
    {
        std::vector<std::string> events;
        // Usable as long as each recorded event carries both a placement and a result, as the
        // advertising events do.
        for (const auto& event : _sdk.Events) {
            const auto params = nlohmann::json::parse(event.Parameters);
            events.push_back(event.Name + ":" + params["placement"].get<std::string>() + ":" +
                             params["result"].get<std::string>());
        }
        return events;
    }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    std::shared_ptr<Engine::Ecs::World> _owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* _world = _owner.get();
    std::unique_ptr<Engine::Ecs::SystemGroup> _group;
    Engine::Prefs::Preferences _preferences{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Testing::AnalyticsTestSources _sources;
    Engine::Services::RecordingAnalyticsService _sdk;
    Engine::Services::RecordingAttributionService _attribution;
    // The manager is built from the members above it and so has to be declared after them; it is
    // also destroyed before them.
    AnalyticsManager _analytics{_preferences, _sources, _sdk, _attribution, Engine::Services::ServiceKeys{}};
    Engine::Platform::RecordingPlatformServices _platform;
    InternetConnectionManager _connection{_platform};
    TestScreens _screens;
    SharedData _shared;
    std::vector<std::string> _markers;
};

TEST_F(AdSystemTest, SimulatedControllerGoesFromNotAvailableThroughTheOverlayToTheReward)
{
    auto& image = Engine::Scene::GameObject::Create("AdImage");
    auto& object = Engine::Scene::GameObject::Create("NullAdController");
    auto& controller = object.AddComponent<NullAdController>(&image, 1.0f, 0.5f);
    Build(controller);
    // Gives the controller its first frame before a request arrives.
    Frames(1);

    const std::int32_t requester = Request(AdPlacement::ad_box);
    // A single run takes the request off its entity, reports that no video is ready and opens the
    // overlay.
    Frames(1);
    EXPECT_FALSE(EcsExtensions::Has<ShowRewardedAdRequest>(requester, _world));
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available:ad_box:not_available"}));
    EXPECT_TRUE(_screens.OverlayOpen);
    Frames(1);
    EXPECT_TRUE(Paused());

    // With the frame before, these make the five frames of the 0.5 s loading time. The load ends
    // while the pause is on, so the pause does not hold back the time the controller counts.
    Frames(4); // 0.5 s of game time: loaded
    EXPECT_FALSE(_screens.OverlayOpen);
    EXPECT_EQ(AdEvents().back(), "video_ads_started:ad_box:start");
    EXPECT_TRUE(controller.IsAdImageShown());
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(_markers.empty());

    Frames(10); // the video's second
    EXPECT_FALSE(controller.IsAdImageShown());
    EXPECT_EQ(AdEvents().back(), "video_ads_watch:ad_box:watched");
    EXPECT_TRUE(_markers.empty()); // seen from the next run on
    // The reward came too late for the probe in the last frame, so its marker shows up now, and
    // the pause ends in the same run.
    Frames(1);
    EXPECT_EQ(_markers, (std::vector<std::string>{"success"}));
    EXPECT_FALSE(Paused());
    Frames(1);
    EXPECT_EQ(_markers.size(), 1u); // one run only
    EXPECT_EQ(_world->GetStore<AdSuccessEvent>().Count(), 0);

    // Ready from now on: the next request shows at once.
    _markers.clear();
    // The placement none takes the same path as a named one. Its two events follow the three of
    // the first request, and the overlay list does not grow.
    Request(AdPlacement::none);
    Frames(1);
    EXPECT_EQ(AdEvents().size(), 5u);
    EXPECT_EQ(AdEvents()[3], "video_ads_available:none:success");
    EXPECT_EQ(AdEvents()[4], "video_ads_started:none:start");
    EXPECT_EQ(_screens.Shown, (std::vector<std::string>{"overlay", "overlay closed"}));
    // Ten frames for the video and one for the run that sees the marker.
    Frames(11);
    EXPECT_EQ(AdEvents().back(), "video_ads_watch:none:watched");
    EXPECT_EQ(_markers, (std::vector<std::string>{"success"}));
}

TEST_F(AdSystemTest, AdsOffGrantsTheRewardInTheSameRunWithoutVideo)
{
    ManualAdController controller;
    Build(controller);
    // Zero turns the ads off. The other tests leave this key unset and still get videos, so a
    // missing value counts as on.
    _preferences.SetInt("ad_data", 0);
    const std::int32_t requester = Request(AdPlacement::ad_box);
    Frames(1);
    // The probe runs after AdSystem, so a marker in the first frame proves that the reward needed
    // no second run.
    EXPECT_EQ(_markers, (std::vector<std::string>{"success"}));
    EXPECT_TRUE(_sdk.Events.empty());
    EXPECT_TRUE(_screens.Shown.empty());
    Frames(1);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(EcsExtensions::Has<AdSuccessEvent>(requester, _world));

    // A negative value acts like zero, so a check for equality with 0 would not do. The second
    // marker comes from this request.
    _preferences.SetInt("ad_data", -4);
    Request(AdPlacement::ad_box);
    Frames(1);
    EXPECT_EQ(_markers.size(), 2u);
}

TEST_F(AdSystemTest, NoConnectionQueuesTheFallbackBeforeTheNoInternetPopup)
{
    ManualAdController controller;
    Build(controller);
    _platform.NetworkState = Engine::Platform::NetworkReachability::NotReachable;
    const std::int32_t requester = Request(AdPlacement::ad_box);
    EcsExtensions::AddComponent<InternetFallbackComponent>(requester, _world).PopupType = "ShopPopup";
    // The second request has no fallback and so adds just the connection popup, which gives three
    // entries for two requests.
    Request(AdPlacement::ad_box);
    // The second run would repeat the popups if the requests were still there.
    Frames(2);
    EXPECT_EQ(_screens.Shown, (std::vector<std::string>{"ShopPopup", "NoInternetPopup", "NoInternetPopup"}));
    EXPECT_FALSE(EcsExtensions::Has<InternetFallbackComponent>(requester, _world));
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(_sdk.Events.empty());
    EXPECT_TRUE(_markers.empty());
}

TEST_F(AdSystemTest, ConnectedRequestDropsItsFallbackAndCallbacksReportTheLatestPlacement)
{
    ManualAdController controller;
    controller.Ready = true;
    Build(controller);
    const std::int32_t first = Request(AdPlacement::none);
    EcsExtensions::AddComponent<InternetFallbackComponent>(first, _world).PopupType = "ShopPopup";
    // Both requests are handled in one run, and each reaches the controller, which keeps the
    // callbacks of the second.
    Request(AdPlacement::ad_box);
    Frames(1);
    EXPECT_FALSE(EcsExtensions::Has<InternetFallbackComponent>(first, _world));
    // The watch event is sent inside the callback, before any further frame; the marker waits for
    // the next run. One answer gives one marker, although there were two requests.
    controller.Failed(); // the callbacks kept last are the second request's
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available:none:success", "video_ads_started:none:start",
                                                    "video_ads_available:ad_box:success",
                                                    "video_ads_started:ad_box:start", "video_ads_watch:ad_box:canceled"}));
    Frames(1);
    EXPECT_EQ(_markers, (std::vector<std::string>{"failed"}));
}

TEST_F(AdSystemTest, NoVideoAfterLoadingResumesWithoutMarker)
{
    ManualAdController controller;
    Build(controller);
    Request(AdPlacement::ad_box);
    Frames(2);
    EXPECT_TRUE(Paused());
    // The end of loading closes the overlay whether or not a video came. Ready is still false, so
    // nothing is shown, and the request ends as neither a success nor a failure: no marker, no
    // start event and no watch event.
    controller.Loaded(); // loading ended, nothing ready
    EXPECT_FALSE(_screens.OverlayOpen);
    Frames(2);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(_markers.empty());
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{"video_ads_available:ad_box:not_available"}));
}

TEST_F(AdSystemTest, CallbacksAfterTheWorldWentDoNothing)
{
    ManualAdController controller;
    controller.Ready = true;
    Build(controller);
    Request(AdPlacement::ad_box);
    Frames(1);
    _group->Destroy();
    _group.reset();
    // The frame callback would otherwise use the released group. The controller still holds its
    // callbacks, as a real one could when a battle ends during a video.
    _app.Loop().Clear();
    controller.Showed();
    // The two events are those the request itself sent, available and started; the late reward
    // adds no watch event.
    EXPECT_EQ(_sdk.Events.size(), 2u);
}

} // namespace
} // namespace Orv::Core

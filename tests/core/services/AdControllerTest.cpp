/*
 * Tests two ad controllers: one that plays an ad with timers and an image, and one that drives a
 * mediation SDK through a recording service. Time moves when a test steps the headless
 * application, so waits are counted in frames. The mediation tests take the SDK's part: they raise
 * its events by hand and compare the recorded calls. Ad callbacks append words to one list, which
 * shows both the outcome and whether a callback came twice.
 */
#include "core/services/MediationAdController.h"
#include "core/services/NullAdController.h"
#include "core/services/ServiceTypes.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/ObjectTree.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RecordingAdMediationService.h"

#include <gtest/gtest.h>

namespace Orv::Core {
namespace {

using Engine::App::Application;
using Engine::App::HeadlessBackend;
using Engine::Scene::GameObject;

// Frames of 0.1 s make the waits easy to count.
class AdControllerTest : public ::testing::Test {
protected:
    // The scene is reached through static calls and is not a member, so objects left in it would
    // outlast the fixture. The destructor body runs before the members go, so callbacks that
    // captured this still point at live data during the reset.
    ~AdControllerTest() override { Engine::Scene::SceneManager::Reset(); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            _app.Step();
        }
    }

    Application _app{std::make_unique<HeadlessBackend>(0.1)};
    std::vector<std::string> _calls;
};

TEST_F(AdControllerTest, NullControllerLoadsInGameTimeThenShowsItsImageAndAlwaysSucceeds)
{
    auto& image = GameObject::Create("AdImage");
    auto& object = GameObject::Create("AdController");
    // The image time is 1 s and the loading time 0.5 s, that is ten frames and five frames.
    auto& ads = object.AddComponent<NullAdController>(&image, 1.0f, 0.5f);
    _app.Step();
    EXPECT_FALSE(image.ActiveSelf()); // hidden at start
    EXPECT_FALSE(ads.IsRewardReady());

    ads.TryLoadAd([this] { _calls.push_back("loaded"); });
    // Four frames make 0.4 s, just short of the loading time.
    Frames(4);
    EXPECT_TRUE(_calls.empty());
    // Ten frames at scale 0 would add a full second if the controller counted real time. The scale
    // is global, so it has to go back to 1 before the wait goes on.
    Engine::Core::Time::SetTimeScale(0.0f); // game time stands still
    Frames(10);
    EXPECT_TRUE(_calls.empty());
    Engine::Core::Time::SetTimeScale(1.0f);
    // 0.4 s and 0.2 s make 0.6 s. The checks stay a frame clear of the 0.5 s limit on both sides,
    // so rounding in the summed frame times cannot decide the result.
    Frames(2);
    EXPECT_EQ(_calls, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(ads.IsRewardReady());

    ads.ShowRewarded([this] { _calls.push_back("showed"); }, [this] { _calls.push_back("failed"); });
    EXPECT_TRUE(ads.IsAdImageShown());
    // 0.9 s is still inside the image's second; the two frames further down make it 1.1 s.
    Frames(9);
    EXPECT_TRUE(ads.IsAdImageShown());
    Frames(2);
    EXPECT_FALSE(ads.IsAdImageShown());
    EXPECT_EQ(_calls, (std::vector<std::string>{"loaded", "showed"}));
    EXPECT_TRUE(ads.IsRewardReady()); // stays ready
}

TEST_F(AdControllerTest, NullControllerComesFromItsTemplate)
{
    RegisterServiceTypes();
    Engine::Serialize::BuildOptions options;
    options.File = "Templates/AdController.json";
    options.AsTemplate = true;
    auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(R"({
      "name": "AdController",
      "components": [{"type": "NullAdController", "AdImage": "Image", "AdTime": 2.5}],
      "children": [{"name": "Image"}]
    })"), options);
    // Stops the test here on a bad template, since the next line takes the first root.
    ASSERT_TRUE(built.Ok()) << built.Errors.front();
    auto& object = Engine::Serialize::Instantiate(*built.Roots.front());
    auto& ads = *object.GetComponent<NullAdController>();
    _app.Step();
    EXPECT_FALSE(ads.IsAdImageShown());
    ads.TryLoadAd([this] { _calls.push_back("loaded"); });
    Frames(49);
    EXPECT_TRUE(_calls.empty()); // the default loading time of 5 s
    Frames(2);
    EXPECT_EQ(_calls, (std::vector<std::string>{"loaded"}));
    // No failure callback is needed, as this controller reports success.
    ads.ShowRewarded([this] { _calls.push_back("showed"); }, nullptr);
    EXPECT_TRUE(ads.IsAdImageShown());
    // 2.6 s, just past the 2.5 s that the template sets as AdTime.
    Frames(26);
    EXPECT_EQ(_calls.back(), "showed");
}

TEST_F(AdControllerTest, NullControllerDestroyedWhileLoadingCallsNothing)
{
    auto& object = GameObject::Create("AdController");
    // The image may be null. Loading would take two frames, so the five below would show a timer
    // that outlived its object.
    auto& ads = object.AddComponent<NullAdController>(nullptr, 1.0f, 0.2f);
    ads.TryLoadAd([this] { _calls.push_back("loaded"); });
    GameObject::Destroy(object);
    Frames(5);
    EXPECT_TRUE(_calls.empty());
}

class MediationAdControllerTest : public AdControllerTest {
protected:
    MediationAdControllerTest()
    {
        auto& object = GameObject::Create("Mediation");
        _ads = &object.AddComponent<MediationAdController>(
            _sdk,
            [this](const std::string& address) {
                _loadedAddress = address;
                return Engine::Async::Task<AdConfig>::FromResult(AdConfig{"sdk-key", "rewarded-unit"});
            },
            "Configs/AdConfig");
    }
    // The controller goes before the SDK it listens to.
    ~MediationAdControllerTest() override { Engine::Scene::SceneManager::Reset(); }

    // Brings the controller to the state after the SDK's start. InitializeAds has to come first
    // because it subscribes to SdkInitialized; raised earlier, the event would reach nobody. The
    // recorded calls are cleared so that a test sees just what it causes itself.
    void Initialize()
    {
        Engine::Async::FireAndForget(_ads->InitializeAds());
        _sdk.Initialized = true;
        _sdk.SdkInitialized.Raise();
        _sdk.Calls.clear();
    }

    // Members of this class are destroyed before the base destructor runs, so the reset there
    // would come too late for a controller still subscribed to this service. That is why this
    // fixture resets the scene itself.
    Engine::Services::RecordingAdMediationService _sdk;
    MediationAdController* _ads = nullptr;
    std::string _loadedAddress;
};

TEST_F(MediationAdControllerTest, InitialisesWithTheConfiguredKeyAndLoadsTheRewardedUnit)
{
    Engine::Async::FireAndForget(_ads->InitializeAds());
    EXPECT_EQ(_loadedAddress, "Configs/AdConfig");
    EXPECT_EQ(_sdk.Calls, (std::vector<std::string>{"SetSdkKey(sdk-key)", "InitializeSdk()"}));
    EXPECT_EQ(_sdk.RewardedAdLoaded.SubscriberCount(), 0u); // video notifications wait for the SDK
    _sdk.SdkInitialized.Raise();
    // The second raise must not subscribe the video handlers again, or each later video event
    // would be handled twice.
    _sdk.SdkInitialized.Raise();
    EXPECT_EQ(_sdk.RewardedAdLoaded.SubscriberCount(), 1u);
    EXPECT_EQ(_sdk.Calls.back(), "LoadRewardedAd(rewarded-unit)");
}

TEST_F(MediationAdControllerTest, FailedLoadsRetryAfterTwoFourAndEightSecondsThenGiveUp)
{
    Initialize();
    _ads->TryLoadAd([this] { _calls.push_back("load finished"); });
    _sdk.Calls.clear();

    // Frames for 2, 4 and 8 s: the wait doubles with each failed attempt.
    const int waits[] = {20, 40, 80};
    for (int frames : waits) {
        _sdk.RewardedAdLoadFailed.Raise("rewarded-unit", 204);
        // For the first wait this is 1.9 s with no call, then 2.1 s with exactly one load.
        Frames(frames - 1);
        EXPECT_TRUE(_sdk.Calls.empty()) << frames;
        Frames(2);
        EXPECT_EQ(_sdk.Calls, (std::vector<std::string>{"LoadRewardedAd(rewarded-unit)"})) << frames;
        _sdk.Calls.clear();
    }
    EXPECT_EQ(_ads->RetryAttempt(), 3);
    EXPECT_TRUE(_calls.empty());
    // The fourth failure in a row ends the retries: the waiting callback runs although no video
    // was loaded, and the count starts again from 0.
    _sdk.RewardedAdLoadFailed.Raise("rewarded-unit", 204);
    EXPECT_EQ(_calls, (std::vector<std::string>{"load finished"}));
    EXPECT_EQ(_ads->RetryAttempt(), 0);
    // 20 s, longer than the 16 s that one more doubling would give.
    Frames(200);
    EXPECT_TRUE(_sdk.Calls.empty());

    _ads->TryLoadAd([this] { _calls.push_back("load finished again"); });
    _sdk.RewardedAdLoaded.Raise("rewarded-unit");
    _sdk.RewardedAdLoaded.Raise("rewarded-unit"); // the callback is called once and forgotten
    EXPECT_EQ(_calls.back(), "load finished again");
    EXPECT_EQ(_calls.size(), 2u);
}

TEST_F(MediationAdControllerTest, ShowOutcomes)
{
    Initialize();
    const auto show = [this] {
        _ads->ShowRewarded([this] { _calls.push_back("showed"); }, [this] { _calls.push_back("failed"); });
    };

    show(); // nothing ready: fails at once
    EXPECT_EQ(_calls, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(_sdk.Calls.empty());

    // The unit stays in the set to the end of the test, so the later shows also find a video
    // ready.
    _sdk.ReadyUnits.insert("rewarded-unit");
    _calls.clear();
    show();
    EXPECT_EQ(_sdk.Calls, (std::vector<std::string>{"ShowRewardedAd(rewarded-unit)"}));
    _sdk.RewardedAdReceivedReward.Raise("rewarded-unit");
    _sdk.RewardedAdHidden.Raise("rewarded-unit");
    EXPECT_EQ(_calls, (std::vector<std::string>{"showed"}));
    EXPECT_EQ(_sdk.Calls.back(), "LoadRewardedAd(rewarded-unit)"); // the next video is loaded

    _calls.clear();
    show();
    _sdk.RewardedAdHidden.Raise("rewarded-unit"); // closed before the reward
    EXPECT_EQ(_calls, (std::vector<std::string>{"failed"}));

    _calls.clear();
    show();
    _sdk.RewardedAdDisplayFailed.Raise("rewarded-unit", -3);
    // The hide that follows a failed display must not report the failure a second time.
    _sdk.RewardedAdHidden.Raise("rewarded-unit");
    EXPECT_EQ(_calls, (std::vector<std::string>{"failed"}));
}

} // namespace
} // namespace Orv::Core

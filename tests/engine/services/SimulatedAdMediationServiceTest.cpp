/*
 * Drives the simulated ad service with a hand-moved clock and compares the notifications it
 * raises. Requests only queue an answer, and Tick delivers it once the configured delay has
 * passed, so a test calls, ticks and then looks at the recorded text. Loading needs a finished
 * initialisation, and showing needs a loaded video. The last test covers the Notification type by
 * itself.
 */
#include "engine/services/SimulatedAdMediationService.h"

#include <gtest/gtest.h>

namespace Engine::Services {
namespace {

constexpr const char* Unit = "rewarded-unit";

class SimulatedAdMediationServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first three numbers are the delays for initialising, loading and showing, in the
        // same unit as Tick. Tests that change a single field later keep these values for the
        // rest.
        _ads.Configure() = {0.5, 1.0, 2.0, 0, false, SimulatedAdMediationService::ShowOutcome::Watched};
        _ads.SdkInitialized.Subscribe([this] { _seen.push_back("initialized"); });
        _ads.RewardedAdLoaded.Subscribe([this](const std::string& u) { _seen.push_back("loaded " + u); });
        _ads.RewardedAdLoadFailed.Subscribe(
            [this](const std::string& u, int code) { _seen.push_back("load failed " + u + " " + std::to_string(code)); });
        _ads.RewardedAdReceivedReward.Subscribe([this](const std::string& u) { _seen.push_back("reward " + u); });
        _ads.RewardedAdHidden.Subscribe([this](const std::string& u) { _seen.push_back("hidden " + u); });
        _ads.RewardedAdDisplayFailed.Subscribe(
            [this](const std::string& u, int code) { _seen.push_back("display failed " + u + " " + std::to_string(code)); });
    }

    void Initialize()
    {
        _ads.SetSdkKey("sdk-key");
        _ads.InitializeSdk();
        // Exactly the initialisation delay. The list is then cleared, so expected results start
        // without "initialized".
        _ads.Tick(0.5);
        _seen.clear();
    }

    SimulatedAdMediationService _ads;
    std::vector<std::string> _seen;
};

TEST_F(SimulatedAdMediationServiceTest, AnswersOnlyAfterItsDelaysAndNeverInsideTheCall)
{
    _ads.SetSdkKey("sdk-key");
    _ads.InitializeSdk();
    EXPECT_FALSE(_ads.IsInitialized());
    _ads.Tick(0.4);
    EXPECT_TRUE(_seen.empty());
    _ads.Tick(0.1);
    EXPECT_TRUE(_ads.IsInitialized());
    EXPECT_EQ(_ads.SdkKey(), "sdk-key");

    _ads.LoadRewardedAd(Unit);
    EXPECT_EQ(_seen, (std::vector<std::string>{"initialized"}));
    _ads.Tick(0.99);
    EXPECT_FALSE(_ads.IsRewardedAdReady(Unit));
    // 0.99 and 0.01 land right on the load delay of 1.0, so reaching the delay must count as done,
    // rounding included.
    _ads.Tick(0.01);
    EXPECT_TRUE(_ads.IsRewardedAdReady(Unit));
    EXPECT_EQ(_seen.back(), "loaded rewarded-unit");

    _ads.ShowRewardedAd(Unit);
    EXPECT_FALSE(_ads.IsRewardedAdReady(Unit)); // a shown video is spent
    // One tick covers the whole show, and the reward has to arrive before the hidden notice.
    _ads.Tick(2.0);
    EXPECT_EQ(_seen, (std::vector<std::string>{"initialized", "loaded rewarded-unit", "reward rewarded-unit",
                                                "hidden rewarded-unit"}));
}

TEST_F(SimulatedAdMediationServiceTest, QueuedLoadFailuresComeBeforeSuccess)
{
    Initialize();
    // The first two rounds use up the failures and the third one loads. If the repeated call in a
    // round started a second load, both failures would be spent in round one.
    _ads.Configure().FailingLoads = 2;
    for (int attempt = 0; attempt < 3; ++attempt) {
        _ads.LoadRewardedAd(Unit);
        _ads.LoadRewardedAd(Unit); // a load already running is not doubled
        _ads.Tick(1.0);
    }
    EXPECT_EQ(_seen, (std::vector<std::string>{"load failed rewarded-unit 204", "load failed rewarded-unit 204",
                                                "loaded rewarded-unit"}));
}

TEST_F(SimulatedAdMediationServiceTest, LoadBeforeInitialisationFails)
{
    _ads.LoadRewardedAd(Unit);
    // A refusal does not wait for the load delay: a tick of zero length delivers it, though still
    // not inside the call itself.
    _ads.Tick(0.0);
    EXPECT_EQ(_seen, (std::vector<std::string>{"load failed rewarded-unit -1"}));
}

TEST_F(SimulatedAdMediationServiceTest, ShowOutcomes)
{
    Initialize();
    _ads.ShowRewardedAd(Unit); // nothing loaded
    _ads.Tick(0.0);
    EXPECT_EQ(_seen, (std::vector<std::string>{"display failed rewarded-unit -2"}));

    _seen.clear();
    // Closing early still uses the full show time and raises hidden, but no reward.
    _ads.Configure().Outcome = SimulatedAdMediationService::ShowOutcome::ClosedEarly;
    _ads.LoadRewardedAd(Unit);
    _ads.Tick(1.0);
    _ads.ShowRewardedAd(Unit);
    _ads.Tick(2.0);
    EXPECT_EQ(_seen, (std::vector<std::string>{"loaded rewarded-unit", "hidden rewarded-unit"}));

    _seen.clear();
    _ads.Configure().Outcome = SimulatedAdMediationService::ShowOutcome::DisplayFailed;
    _ads.LoadRewardedAd(Unit);
    _ads.Tick(1.0);
    _ads.ShowRewardedAd(Unit);
    // A display failure comes with the next tick, without the 2.0 show delay, and neither reward
    // nor hidden follows it.
    _ads.Tick(0.0);
    EXPECT_EQ(_seen, (std::vector<std::string>{"loaded rewarded-unit", "display failed rewarded-unit -3"}));
}

TEST(NotificationTest, SubscribersMayUnsubscribeWhileRaised)
{
    Notification<int> notification;
    std::vector<int> calls;
    // Declared ahead of the first subscriber, which captures it by reference and sees the real
    // token only once the second Subscribe has returned.
    Notification<int>::Token second = 0;
    notification.Subscribe([&](int v) {
        calls.push_back(v);
        notification.Unsubscribe(second);
    });
    second = notification.Subscribe([&](int v) { calls.push_back(v * 10); });
    // The second subscriber is removed during this round but still gets the value, giving 1 and
    // 10. The next round gives only 2, and there Unsubscribe meets a token that is already gone
    // and must do nothing.
    notification.Raise(1);
    notification.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 2}));
    EXPECT_EQ(notification.SubscriberCount(), 1u);
}

} // namespace
} // namespace Engine::Services

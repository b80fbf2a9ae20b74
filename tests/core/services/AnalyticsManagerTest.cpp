/*
 * Pins down what the analytics manager sends and stores: the exact JSON text of its events, which
 * of them are flushed, the figures and flags kept in preferences, and the calls that start the two
 * SDKs. Recording services stand behind the manager, and a restart builds a new manager over the
 * same preferences, so what survives a process can be checked. Parameters are compared as text, so
 * the order of the keys and the format of the numbers count too. The last test covers the small
 * manager that starts the social SDK.
 */
#include "core/config/Price.h"
#include "core/services/AnalyticsManager.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "core/services/SocialSdkManager.h"
#include "engine/core/Log.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RecordingAttributionService.h"
#include "engine/services/RecordingSocialService.h"
#include "engine/services/ServiceKeys.h"
#include "tests/core/services/AnalyticsTestSources.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orv::Core {
namespace {

using namespace AnalyticsParams;
using Engine::Services::RecordingAnalyticsService;

constexpr const char* AppKey = "0123abcd-4567-89ef-0a1b-23456789abcd";
constexpr const char* DevKey = "aB3dE5gH7jK9mN1pQ3sT5v";

class AnalyticsManagerTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so Restart can already use the preferences and
    // the services.
    AnalyticsManagerTest() { Restart(); }

    // A new process over the same preferences.
    void Restart()
    {
        // The recordings are emptied in place, so the manager that is still alive keeps working
        // with the same objects. After a restart, index 0 is therefore the first entry of the new
        // run. The preferences and the sources are left as they are.
        _analytics = {};
        _attribution = {};
        // The new manager is complete before the assignment releases the old one, so for a moment
        // both exist over the same preferences.
        _manager = std::make_unique<AnalyticsManager>(_preferences, _sources, _analytics, _attribution,
                                                      Engine::Services::ServiceKeys{AppKey, DevKey});
    }

    // The cast holds because the fixture creates its preferences with this very backend.
    int SaveCount() { return static_cast<Engine::Prefs::MemoryPreferencesBackend&>(_preferences.Backend()).SaveCount(); }

    // Needs at least one recorded event, as back() on an empty vector is undefined.
    const RecordingAnalyticsService::Event& Last() const { return _analytics.Events.back(); }

    // Figures that make the common block non-trivial.
    void FillFigures()
    {
        _sources.ActivityTime = 5000000000LL; // beyond 32 bits: the play time is a long
        _sources.Waves = 3;
        // Gold becomes soft_balance and Gems hard_balance. The tower entries are joined into
        // tower_balance in the order listed here, and a tower with a count of 0 stays in the text.
        _sources.ProfileResources = {{"Gold", 150},
                                     {"CrystalicTowerComponent", 2},
                                     {"Gems", 7},
                                     {"SubzeroTowerComponent", 0},
                                     {"TeslaTowerComponent", 1}};
        // A reference to the manager's own figures, so these changes show in the next event.
        AnalyticsData& data = _manager->Data();
        data.LevelNumber = 2;
        data.PlayerLevel = 4;
        data.PlayerCurrentHp = 35;
        data.PlayerMaxHp = 120;
        data.NexusCurrentHp = 900;
        data.TotalKills = 61;
    }

    // The block that the gameplay, currency and advertising events begin with, filled from
    // FillFigures. It has no braces, so each expected text can wrap it and add its own keys behind
    // it.
    static constexpr const char* Common =
        R"("payer":0,"playtime":5000000000,"level_number":2,"stage_number":3,"hero_level":4,"hero_hp":"35/120",)"
        R"("soft_balance":150,"hard_balance":7,)"
        R"("tower_balance":"CrystalicTowerComponent:2/SubzeroTowerComponent:0/TeslaTowerComponent:1",)"
        R"("nexus_hp":900,"all_kills":61)";

    Engine::Prefs::Preferences _preferences{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Testing::AnalyticsTestSources _sources;
    RecordingAnalyticsService _analytics;
    Engine::Services::RecordingAttributionService _attribution;
    // Held by pointer so that Restart can replace it, and declared last so that it goes before the
    // services and sources it works with.
    std::unique_ptr<AnalyticsManager> _manager;
};

TEST_F(AnalyticsManagerTest, EventTable)
{
    FillFigures();
    AnalyticsManager& m = *_manager;
    const std::string common = Common;

    // The wave's figures are chosen so that the derived values differ from the stored ones: the
    // time is 175 - 100 = 75 and the progress 0.375 is sent as 38.
    WaveAnalyticsComponent wave;
    wave.CurrentWave = 4;
    wave.IsBossWave = true;
    wave.TowersCount = {{"TeslaTowerComponent", 2}, {"SubzeroTowerComponent", 1}};
    wave.EnemyKills = 30;
    wave.BossesKills = 1;
    // Larger than 32 bits can hold, so a narrowed shot counter would show up in the text.
    wave.WaveShootsCount = 6000000000LL;
    wave.WaveStartTime = 100;
    wave.WaveFinishTime = 175;
    wave.WasLost = true;
    wave.WaveProgress = 0.375f;
    wave.LoseReason = LoseReason::nexus_destroy;
    wave.WaveEarnedSoft = 45;
    // The damage is the start value minus the finish value. The nexus gains health here, 900 - 950
    // = -50, so the negative sign must reach the event.
    wave.WaveStartNexusHp = 900;
    wave.WaveFinishNexusHp = 950;
    m.Data().WaveStartNumber = 2;
    m.Data().TotalDeaths = 5;
    m.Data().CurrentLevelDeaths = 2;
    // Only this outpost has a count, which is reported as it stands; the row for south shows that
    // an unknown outpost gives 0.
    m.Data().CapturedOutposts["north"] = 3;

    // Send is stored and called later, in the loop, so each row sees the state that the rows
    // before it left behind.
    struct Row {
        std::function<void()> Send;
        const char* Name;
        std::string Parameters;
        bool Flushed;
    };
    // The rows share one manager and run in order. In the tower events a build lists all resources
    // of the price, a take gives just the amount of Gold and drops the 9 Gems, and a free price
    // gives an empty text.
    const std::vector<Row> rows = {
        {[&] { m.SendSessionStartEvent(); }, "session_start", "{}", true},
        {[&] { m.SendTutorialEvent("move_hero"); }, "tutorial", "{" + common + R"(,"step_name":"move_hero"})", true},
        {[&] { m.SendSettingsPauseEvent(true); }, "settings", "{" + common + R"(,"action":"pause"})", false},
        {[&] { m.SendSettingsPauseEvent(false); }, "settings", "{" + common + R"(,"action":"resume"})", false},
        {[&] { m.SendTowerEvent(BuildingAction::build, "tesla", {{"Gold", 50}, {"Gems", 1}}, "spot_3"); },
         "tower_action", "{" + common + R"(,"action":"build","tower_id":"tesla","value":"Gold:50/Gems:1","place_id":"spot_3"})",
         false},
        {[&] { m.SendTowerEvent(BuildingAction::take, "tesla", {{"Gold", 25}, {"Gems", 9}}, "spot_3"); },
         "tower_action", "{" + common + R"(,"action":"take","tower_id":"tesla","value":"25","place_id":"spot_3"})", false},
        {[&] { m.SendTowerEvent(BuildingAction::upgrade, "nexus", Price::Free()->ResourceAmounts, "nexus"); }, "tower_action",
         "{" + common + R"(,"action":"upgrade","tower_id":"nexus","value":"","place_id":"nexus"})", false},
        {[&] { m.SendSoftCurrencyEvent(CurrencyCategory::income, "enemies_drop", 12); }, "soft_currency",
         "{" + common + R"(,"action":"income","item_id":"enemies_drop","value":12})", false},
        {[&] { m.SendHardCurrencyEvent(CurrencyCategory::outcome, "perks_list_reload", -3); }, "hard_currency",
         "{" + common + R"(,"action":"outcome","item_id":"perks_list_reload","value":-3})", false},
        {[&] { m.SendWaveStartedEvent(wave); }, "stage_start",
         "{" + common +
             R"(,"stage_num":4,"start_number":2,"active_towers":"TeslaTowerComponent:2/SubzeroTowerComponent:1",)"
             R"("stage_type":"boss_stage"})",
         true},
        {[&] { m.SendWaveFinishedEvent(wave); }, "stage_finish",
         "{" + common +
             R"(,"stage_num":4,"start_number":2,"active_towers":"TeslaTowerComponent:2/SubzeroTowerComponent:1",)"
             R"("stage_type":"boss_stage","kills":30,"boss":1,"time":75,"shoots":6000000000,"result":"lose",)"
             R"("lose_reason":"nexus_destroy","nexus_dmg":-50,"progress":38,"soft":45})",
         true},
        {[&] { m.SendBubbleExpandedEvent(2); }, "bubble_expanded", "{" + common + R"(,"bubble_num":2})", true},
        {[&] { m.SendOutpostCaptureEvent("north", 14); }, "outpost_done",
         "{" + common + R"(,"outpost_id":"north","enemies":14,"outpost_num":3})", false},
        {[&] { m.SendOutpostCaptureEvent("south", 9); }, "outpost_done",
         "{" + common + R"(,"outpost_id":"south","enemies":9,"outpost_num":0})", false},
        {[&] { m.SendPlayerDeathEvent(true); }, "dead",
         "{" + common + R"(,"source":"stage","dead_num":5,"dead_lock_num":2})", true},
        {[&] { m.SendPlayerDeathEvent(false); }, "dead",
         "{" + common + R"(,"source":"outpost","dead_num":5,"dead_lock_num":2})", true},
        {[&] { m.SendTeleportingToNexusEvent(); }, "tp_nexus", "{" + common + "}", false},
        {[&] { m.SendLevelUpEvent(5); }, "lvl_up", "{" + common + R"(,"new_lvl":5})", false},
        {[&] { m.SendLevelStateEvent(true); }, "level_start", "{" + common + R"(,"location_name":"level_1"})", true},
        {[&] { m.SendLevelStateEvent(false); }, "level_finish", "{" + common + R"(,"location_name":"level_1"})", true},
        {[&] { m.AdAvailable(AdType::rewarded, AdPlacement::ad_box, AdAvailable::not_available); }, "video_ads_available",
         "{" + common + R"(,"ad_type":"rewarded","placement":"ad_box","result":"not_available","connection":1})", false},
        {[&] { m.AdStarted(AdType::rewarded, AdPlacement::none, AdStartResult::start); }, "video_ads_started",
         "{" + common + R"(,"ad_type":"rewarded","placement":"none","result":"start","connection":1})", false},
        {[&] {
             // The connection is cut inside the last row, when it is sent. Done any earlier, it
             // would turn the 1 expected by the other advertising rows into 0.
             _sources.Connected = false;
             m.AdWatch(AdType::rewarded, AdPlacement::ad_box, AdWatchResult::watched);
         },
         "video_ads_watch",
         "{" + common + R"(,"ad_type":"rewarded","placement":"ad_box","result":"watched","connection":0})", false},
    };
    for (const Row& row : rows) {
        row.Send();
        // Last needs an event to look at, so the test stops if nothing was sent at all.
        ASSERT_FALSE(_analytics.Events.empty());
        EXPECT_EQ(Last().Name, row.Name);
        EXPECT_EQ(Last().Parameters, row.Parameters) << row.Name;
        EXPECT_EQ(Last().Flushed, row.Flushed) << row.Name;
    }
    // Each call adds exactly one event; an extra one would slip past the checks in the loop, which
    // look at the last.
    EXPECT_EQ(_analytics.Events.size(), rows.size());
    // The level_finish row came after the level_start row and has cleared the flag again.
    EXPECT_FALSE(m.Data().IsLevelStarted);
}

TEST_F(AnalyticsManagerTest, CommonBlockDefaultsAndLevelStartSeesItsOwnFlag)
{
    // With no figures set, the block still has all its keys: numbers are 0, the health text is 0/0
    // and the tower list is empty.
    _manager->SendTeleportingToNexusEvent();
    EXPECT_EQ(Last().Parameters, R"({"payer":0,"playtime":0,"level_number":0,"stage_number":0,"hero_level":0,)"
                                 R"("hero_hp":"0/0","soft_balance":0,"hard_balance":0,"tower_balance":"",)"
                                 R"("nexus_hp":0,"all_kills":0})");
    _manager->SendLevelStateEvent(true);
    EXPECT_TRUE(_manager->Data().IsLevelStarted);
}

TEST_F(AnalyticsManagerTest, ProgressRoundsHalvesToEven)
{
    struct Case {
        float Progress;
        int Percent;
    };
    // Halves go to the even neighbour: 12.5 gives 12, 37.5 gives 38 and 0.5 gives 0. As a float,
    // 0.015 lies slightly below its written value, and only a product rounded to float reaches 1.5
    // and so 2; worked out in double it would stay under 1.5 and give 1.
    for (const Case c : {Case{0.125f, 12}, Case{0.375f, 38}, Case{0.333f, 33}, Case{1.0f, 100}, Case{0.0f, 0},
                         Case{0.005f, 0}, Case{0.015f, 2}}) {
        EXPECT_EQ(AnalyticsManager::ProgressPercent(c.Progress), c.Percent) << c.Progress;
    }
}

TEST_F(AnalyticsManagerTest, FirstRunStepsCarryFirstStartUntilTheSceneIsLoaded)
{
    ASSERT_TRUE(_manager->IsFirstStart());
    // Building the manager has already written the marker, yet this run still counts as the first.
    EXPECT_EQ(_preferences.GetInt("first_start"), 1);
    EXPECT_EQ(SaveCount(), 1); // the marker is flushed at once

    // The density is the one number sent as text, 420.5 in quotes; the others stay plain numbers.
    _sources.Facts = {3712, "Mali-G76", "ARM64 FP ASIMD AES", 8, 2210, "1080 x 2340 @ 60Hz", 420.5f};
    _manager->TrySendDeviceData();
    EXPECT_EQ(Last().Name, "tech_data");
    EXPECT_EQ(Last().Parameters, R"({"ram":3712,"gpu_name":"Mali-G76","cpu_name":"ARM64 FP ASIMD AES","cpu_cores":8,)"
                                 R"("cpu_freq":2210,"resolution":"1080 x 2340 @ 60Hz","density":"420.5"})");
    EXPECT_FALSE(Last().Flushed);

    // The steps are sent in running order, which is not the order of the numbers in their names:
    // audio_manager carries a 7 but comes fifth. A number belongs to its step and must not be
    // derived from the position.
    const TechStep running[] = {TechStep::start,          TechStep::init_fb,        TechStep::load_configs,
                                TechStep::init_purchases, TechStep::audio_manager,  TechStep::set_frame_rate,
                                TechStep::prewarm_assets, TechStep::load_scene,     TechStep::scene_loaded,
                                TechStep::scene_loaded};
    for (TechStep step : running) {
        _manager->TechStep(step);
    }
    const auto steps = _analytics.Named("technical");
    // The count has to be right before the loop, which uses the same index for the nine names.
    ASSERT_EQ(steps.size(), 9u); // the second scene_loaded is not sent
    const char* names[] = {"1_start",          "2_init_fb",          "3_load_configs",
                           "4_init_purchases", "7_audio_manager",    "5_set_frame_rate",
                           "6_prewarm_assets", "8_load_scene",       "9_scene_loaded"};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].Parameters, std::string(R"({"step_name":")") + names[i] + R"(","first_start":1})");
        EXPECT_TRUE(steps[i].Flushed);
    }
    // The first scene_loaded ended the first start, and the check before the loop shows that it
    // still carried first_start 1 itself. From here on the device data is held back.
    EXPECT_FALSE(_manager->IsFirstStart());
    _manager->TrySendDeviceData();
    EXPECT_EQ(_analytics.Named("tech_data").size(), 1u);
    EXPECT_EQ(_preferences.GetInt("first_start"), 1);

    // The stored marker is found this time, so the new manager is not in a first start from the
    // beginning.
    Restart();
    EXPECT_FALSE(_manager->IsFirstStart());
    _manager->TrySendDeviceData();
    _manager->TechStep(TechStep::start);
    _manager->TechStep(TechStep::scene_loaded);
    _manager->TechStep(TechStep::scene_loaded);
    EXPECT_TRUE(_analytics.Named("tech_data").empty());
    const auto later = _analytics.Named("technical");
    // Of the three steps one is missing: scene_loaded is sent once per process, on later starts
    // too.
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].Parameters, R"({"step_name":"1_start","first_start":0})");
    EXPECT_EQ(later[1].Parameters, R"({"step_name":"9_scene_loaded","first_start":0})");
}

TEST_F(AnalyticsManagerTest, InitStartsBothSdksWithTheIdentifier)
{
    _manager->Init("set-id-1");
    ASSERT_EQ(_analytics.Activations.size(), 1u);
    const auto& config = _analytics.Activations[0];
    EXPECT_EQ(config.ApplicationKey, AppKey);
    EXPECT_FALSE(config.LocationTracking);
    EXPECT_FALSE(config.HandleFirstActivationAsUpdate); // first start
    EXPECT_EQ(config.SessionTimeoutSeconds, 300);
    EXPECT_EQ(config.UserProfileId, std::optional<std::string>("set-id-1"));
    // The order matters here: the user identifier is set after the SDK is initialised and before
    // it starts.
    EXPECT_EQ(_attribution.Calls, (std::vector<std::string>{"InitSdk(" + std::string(DevKey) + ", )",
                                                            "SetCustomerUserId(set-id-1)", "StartSdk()"}));

    Restart();
    // An empty identifier is treated as none: the profile field stays unset and SetCustomerUserId
    // is not called. As this is the second start, the activation now counts as an update.
    _manager->Init("");
    EXPECT_TRUE(_analytics.Activations[0].HandleFirstActivationAsUpdate);
    EXPECT_FALSE(_analytics.Activations[0].UserProfileId.has_value());
    EXPECT_EQ(_attribution.Calls, (std::vector<std::string>{"InitSdk(" + std::string(DevKey) + ", )", "StartSdk()"}));
}

TEST_F(AnalyticsManagerTest, PaymentMakesThePlayerAPayerForGood)
{
    _manager->SendTeleportingToNexusEvent();
    EXPECT_NE(Last().Parameters.find(R"("payer":0)"), std::string::npos);
    _manager->Payment("gold_box_small", "USD", 0.99, InAppType::gold_box);
    EXPECT_EQ(Last().Name, "payment_succeed");
    // Finding the text at position 0 means that the parameters begin with it. The payment's own
    // event already says payer 1, so the flag is set before the event is built.
    EXPECT_EQ(Last().Parameters.rfind(R"({"payer":1,)", 0), 0u);
    // The price goes out as text, so 0.99 keeps its two decimals and shows no floating-point tail.
    EXPECT_NE(Last().Parameters.find(R"("inapp_id":"gold_box_small","currency":"USD","price":"0.99","inapp_type":"gold_box"})"),
              std::string::npos);
    EXPECT_FALSE(Last().Flushed);
    EXPECT_EQ(_preferences.GetInt("payer"), 1);
    EXPECT_EQ(SaveCount(), 1); // only the first-start flush; the payer flag is not flushed

    // The payer flag was written without a flush, but the same preferences object still holds it
    // for the new manager.
    Restart();
    EXPECT_TRUE(_manager->IsPayer());
    _manager->SendTeleportingToNexusEvent();
    EXPECT_EQ(Last().Parameters.rfind(R"({"payer":1,)", 0), 0u);
}

TEST_F(AnalyticsManagerTest, FiguresSurviveARestartAndABadCopyIsKeptAside)
{
    _manager->Data().TotalKills = 12;
    _manager->Data().CapturedOutposts["north"] = 1;
    _manager->Data().PlayerCurrentHp = 3;
    _manager->Data().PlayerMaxHp = 9;
    _manager->Save();
    // PlayerHpRatio is worked out from the two health figures, 3 and 9, and written along with
    // them. The fixed text also pins the key names, which older saves depend on.
    const std::string stored = _preferences.GetString("analytics_data");
    EXPECT_EQ(stored, R"({"PlayerLevel":0,"PlayerMaxHp":9,"PlayerCurrentHp":3,"NexusCurrentHp":0,"LevelNumber":0,)"
                      R"("TotalKills":12,"TotalDeaths":0,"CurrentLevelDeaths":0,"CapturedOutposts":{"north":1},)"
                      R"("WaveStartNumber":0,"IsLevelStarted":false,"PlayerHpRatio":"3/9"})");
    // A copy, because Data refers into the manager that Restart is about to release.
    const AnalyticsData saved = _manager->Data();
    Restart();
    EXPECT_EQ(_manager->Data(), saved);

    // Resets the figures of the current level, with player level 1 and no outposts, but keeps the
    // total kills of 12.
    _manager->InitDefaultLevelData();
    EXPECT_EQ(_manager->Data().PlayerLevel, 1);
    EXPECT_TRUE(_manager->Data().CapturedOutposts.empty());
    EXPECT_EQ(_manager->Data().TotalKills, 12);

    // Created before the restart, so that it catches the error logged while the record is read.
    Engine::Core::LogCapture log;
    _preferences.SetString("analytics_data", R"({"TotalKills":"many"})");
    Restart();
    EXPECT_EQ(_manager->Data(), AnalyticsData{});
    EXPECT_EQ(_preferences.GetString("analytics_data_unreadable"), R"({"TotalKills":"many"})");
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u);

    // Whatever the bad record is, the copy kept is the stored value itself and the key is cleared, so
    // the next start neither reads nor reports it again.
    const Engine::Prefs::PreferenceValue bad[] = {
        7,
        2.5f,
        std::string(R"({"TotalKills":18446744073709551615})"),
        std::string(R"({"CapturedOutposts":{"north":4294967296}})"),
    };
    // The first two values have the wrong type for the key. The other two are valid JSON whose
    // numbers are too large: 2^64 - 1 for the kills and 2^32 for an outpost, which cut to 32 bits
    // would quietly become 0.
    for (const auto& value : bad) {
        Engine::Core::LogCapture again;
        // Removes the copy of the round before, which could otherwise pass for a new one.
        _preferences.DeleteKey("analytics_data_unreadable");
        // Each value is stored through the setter of its own type, since the comparison below
        // covers the type as well as the content.
        if (const auto* text = std::get_if<std::string>(&value)) {
            _preferences.SetString("analytics_data", *text);
        } else if (const auto* number = std::get_if<int>(&value)) {
            _preferences.SetInt("analytics_data", *number);
        } else {
            _preferences.SetFloat("analytics_data", std::get<float>(value));
        }
        Restart();
        EXPECT_EQ(_manager->Data(), AnalyticsData{});
        // A missing copy stops the test here, before the pointer is read.
        ASSERT_NE(_preferences.Find("analytics_data_unreadable"), nullptr);
        EXPECT_EQ(*_preferences.Find("analytics_data_unreadable"), value);
        EXPECT_FALSE(_preferences.HasKey("analytics_data"));
        // The second start finds the key cleared. The count below covers both starts, so a single
        // error shows that the record was reported once.
        Restart();
        EXPECT_EQ(again.Count(Engine::Core::LogLevel::Error), 1u);
    }
}

// Accepts its activation but throws on each report, to test how the manager deals with an SDK that
// fails.
class ThrowingAnalyticsService final : public Engine::Services::IAnalyticsService {
public:
    void Activate(const Engine::Services::AnalyticsConfiguration&) override {}
    void ReportEvent(std::string_view, std::string_view) override { throw std::runtime_error("sdk down"); }
    void SendEventsBuffer() override {}
};

TEST_F(AnalyticsManagerTest, AFailingSdkLosesTheEventButNotTheGame)
{
    ThrowingAnalyticsService broken;
    // A second manager over the same preferences, next to the fixture's own. Empty keys are enough
    // because Init is not called.
    AnalyticsManager manager(_preferences, _sources, broken, _attribution, Engine::Services::ServiceKeys{});
    Engine::Core::LogCapture log;
    // The manager has to catch the exception itself, as the game code that sends events does not
    // expect one. The event is lost, and the log names it together with the exception's message.
    EXPECT_NO_THROW(manager.SendSessionStartEvent());
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "\"session_start\" was not reported: sdk down"));
}

TEST(SocialSdkManagerTest, ActivatesOnceInitialisedAndLogsAFailure)
{
    Engine::Services::RecordingSocialService social;
    SocialSdkManager manager(social);
    manager.Init();
    // The SDK answers later through a callback, and the activation has to wait for that answer.
    social.CompleteInit(true);
    EXPECT_EQ(social.Calls, (std::vector<std::string>{"Init", "ActivateApp"}));

    social.Calls.clear();
    // With the SDK ready there is no second Init and no answer to wait for; the activation follows
    // at once.
    manager.Init(); // already initialised
    EXPECT_EQ(social.Calls, (std::vector<std::string>{"ActivateApp"}));

    Engine::Core::LogCapture log;
    Engine::Services::RecordingSocialService failing;
    SocialSdkManager other(failing);
    other.Init();
    // After a failed start the activation is left out, and the error in the log is the only sign
    // of it.
    failing.CompleteInit(false);
    EXPECT_EQ(failing.Calls, (std::vector<std::string>{"Init"}));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, SocialSdkManager::InitFailedMessage));
}

} // namespace
} // namespace Orv::Core

// The game as a player meets it: boot from the bootstrap scene on an empty data folder, accept the consent
// dialog, go from the lobby to the global map and into the first level; then boot again.
#include "GameRun.h"
#include "ScenarioTest.h"

#include "core/GlobalMapController.h"
#include "core/MapPoint.h"
#include "core/consent/SimulatedCmpService.h"
#include "engine/camera/Camera.h"
#include "engine/app/ShutdownSignals.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "ui/LoadingScreen.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

// Each test boots a game on the inherited data folder and steps it until a condition holds, then
// looks at the cover, the stored preferences, the log or the analytics. What one run stores in the
// folder is what a later run on the same folder finds.
class StartUpScenario : public Scenario::ScenarioTest {
protected:
    static bool ActiveSceneIs(const char* address) { return SceneManager::ActiveScene().Address() == address; }
};

// Picks the events named "technical" and returns their step names in the order they were recorded.
// When firstStart is given, it receives one entry per step in the same order, with -1 for an event
// that lacks the flag.
std::vector<std::string> TechnicalSteps(const std::vector<nlohmann::json>& events, std::vector<int>* firstStart = nullptr)
{
    std::vector<std::string> steps;
    for (const auto& event : events) {
        if (event.value("name", "") != "technical") {
            continue;
        }
        // The parameters are a JSON text stored inside the event, so they need a parse of their
        // own. An event without them is read as an empty object and yields an empty step name,
        // which makes the comparison in the caller fail.
        const auto parameters = nlohmann::json::parse(event.value("parameters", "{}"));
        steps.push_back(parameters.value("step_name", ""));
        if (firstStart != nullptr) {
            firstStart->push_back(parameters.value("first_start", -1));
        }
    }
    return steps;
}

TEST_F(StartUpScenario, FirstRunAcceptsConsentAndPlaysFromTheLobbyToTheFirstLevelAndASecondRunAsksNothing)
{
    {
        // The block ends this run before its analytics are read and before the second run opens
        // the same folder.
        Scenario::GameRun game(dataFolder, 0);
        auto& loading = game.Bindings().Loading();
        std::vector<float> progress;
        ASSERT_TRUE(game.RunUntil([&] {
            // Adds a value only when it differs from the last one, so a bar that rests at 0.1 for
            // ten checks gives a single entry. A value set and replaced between two checks would
            // be missed, so the expected list also requires each stage to last until a check sees
            // it.
            if (progress.empty() || progress.back() != loading.Progress()) {
                progress.push_back(loading.Progress());
            }
            return UiTestDriver::Find("GdprDialog/Panel/Accept") != nullptr;
        })) << "the consent dialog appears on the first run";
        // The last value, 0.5, is where the bar rests while the dialog waits for an answer.
        EXPECT_EQ(progress, (std::vector<float>{0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.5f}));
        EXPECT_TRUE(loading.GetGameObject().ActiveSelf()) << "the cover stays up under the dialog";
        EXPECT_FALSE(game.Installer().Game().Inited());
        EXPECT_EQ(game.app.Prefs().GetString("TutorialData"), R"({"PassedTutorials":[]})");

        // The dialog is drawn above the cover and takes the touch.
        ASSERT_TRUE(game.driver.Click("GdprDialog/Panel/Terms"));
        EXPECT_EQ(game.openedUrls, (std::vector<std::string>{"https://example.com/orv/terms"}));
        // Reading the label after the click on the terms also shows that opening the link left the
        // dialog in place.
        EXPECT_EQ(UiTestDriver::TextOf(UiTestDriver::Get("GdprDialog/Panel/Accept")), "Accept");
        ASSERT_TRUE(game.driver.Click("GdprDialog/Panel/Accept"));
        ASSERT_TRUE(game.RunUntil([&] { return game.Installer().Game().Inited(); }));
        EXPECT_EQ(game.app.Prefs().GetInt("cons"), 1);
        EXPECT_EQ(game.Installer().Cmp().BannersShown(), 1);
        EXPECT_EQ(game.app.Prefs().GetInt("conscmp"), 1);

        // All three conditions matter: the scene can be active while the cover still hides it, and
        // the click below needs the button to exist.
        ASSERT_TRUE(game.RunUntil([&] {
            return ActiveSceneIs("Scenes/Lobby") && !loading.GetGameObject().ActiveSelf() &&
                   UiTestDriver::Find("ScreenController/UiRoot/LobbyScreen/Play") != nullptr;
        })) << "the lobby shows once the cover is gone";
        ASSERT_TRUE(game.driver.Click("ScreenController/UiRoot/LobbyScreen/Play"));
        ASSERT_TRUE(game.RunUntil([&] {
            return ActiveSceneIs("Scenes/GlobalMap") && !loading.GetGameObject().ActiveSelf() &&
                   UiTestDriver::Find("ScreenController/UiRoot/GlobalMapScreen") != nullptr;
        }));
        EXPECT_EQ(UiTestDriver::TextOf(UiTestDriver::Get("ScreenController/UiRoot/GlobalMapScreen/LevelButton")),
                  "Level 1");

        auto* controller = SceneManager::FindObjectOfType<Orv::Core::GlobalMapController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->Points().size(), 3u);
        // The data folder started empty, so no level has been passed and only the first point is
        // open.
        const std::vector<Orv::Core::MapPointState> states{Orv::Core::MapPointState::Available,
                                                           Orv::Core::MapPointState::UnAvailable,
                                                           Orv::Core::MapPointState::UnAvailable};
        for (std::size_t i = 0; i < states.size(); ++i) {
            EXPECT_EQ(controller->Points()[i]->State(), states[i]) << i;
            // Points are indexed from 0 and levels are named from 1, so index 0 must carry
            // "Level1".
            EXPECT_EQ(controller->Points()[i]->LevelId(), "Level" + std::to_string(i + 1));
        }

        // A tap on the first level's point.
        auto* camera = Engine::Camera::Camera::Main();
        ASSERT_NE(camera, nullptr);
        // The point belongs to the map and not to the UI, so it is not clicked by a path. Its
        // world position is projected through the main camera, and the conversion to vec2 drops
        // the depth.
        const glm::vec3 onScreen = camera->WorldToScreenPoint(controller->Points()[0]->GetTransform().Position());
        Engine::Input::Input::PointerDown(0, glm::vec2(onScreen));
        // A frame passes between press and release, so the game sees the pointer held down before
        // it goes up.
        game.Run(1);
        Engine::Input::Input::PointerUp(0, glm::vec2(onScreen));
        game.Run(1);
        // The wait after this one looks only at the end state. Seeing the cover rise first is what
        // shows that the level opens through the loading screen.
        ASSERT_TRUE(game.RunUntil([&] { return loading.GetGameObject().ActiveSelf(); }, 10))
            << "the tap starts the level through the loading screen";
        ASSERT_TRUE(game.RunUntil([&] { return ActiveSceneIs("Scenes/Level1") && !loading.GetGameObject().ActiveSelf(); }));
        EXPECT_FLOAT_EQ(loading.Progress(), 1.0f);
    }
    std::vector<int> firstStart;
    const auto steps = TechnicalSteps(Scenario::AnalyticsEvents(dataFolder), &firstStart);
    // The list follows the order in which the steps are sent, not the numbers in their names:
    // 7_audio_manager comes between 4_init_purchases and 5_set_frame_rate.
    EXPECT_EQ(steps, (std::vector<std::string>{"1_start", "2_init_fb", "3_load_configs", "4_init_purchases",
                                               "7_audio_manager", "5_set_frame_rate", "6_prewarm_assets",
                                               "8_load_scene", "9_scene_loaded"}));
    // Nine copies of 1, one for each step above. The parentheses matter, as braces would make a
    // list of the two values 9 and 1.
    EXPECT_EQ(firstStart, std::vector<int>(9, 1));
    std::vector<std::string> names;
    for (const auto& event : Scenario::AnalyticsEvents(dataFolder)) {
        names.push_back(event.value("name", ""));
    }
    // Only the presence of these two events is checked, so their place among the others is free to
    // change.
    EXPECT_NE(std::find(names.begin(), names.end(), "session_start"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "tech_data"), names.end());

    {
        Scenario::GameRun game(dataFolder, 0);
        // Capturing starts after the game is constructed, so the consent message has to come from
        // the frames run below.
        Engine::Core::LogCapture log;
        ASSERT_TRUE(game.RunUntil([&] { return game.Installer().Game().Inited(); }));
        EXPECT_TRUE(log.Contains("Found GDPR consent, skip the step."));
        EXPECT_EQ(UiTestDriver::Find("GdprDialog"), nullptr);
        EXPECT_EQ(game.Installer().Cmp().BannersShown(), 0) << "the service needs no consent on a second run";
        ASSERT_TRUE(game.RunUntil([&] { return UiTestDriver::Find("ScreenController/UiRoot/LobbyScreen/Play") != nullptr; }));
        // Asked again with the lobby up, in case the dialog came after start-up was over.
        EXPECT_EQ(UiTestDriver::Find("GdprDialog"), nullptr);
    }
}

// `orv --scene 1`: start-up runs first, with no consent, and the lobby opens once it is over, so the lobby
// finds the configuration, stores the meta profile with its start content and its Play button leads on.
TEST_F(StartUpScenario, BootingAnotherSceneRunsStartUpFirstAndSkipsConsent)
{
    Scenario::GameRun game(dataFolder, 1);
    auto& loading = game.Bindings().Loading();
    // Focus lost while start-up still runs: the activity record is saved at once.
    game.app.NotifyFocus(false);
    EXPECT_TRUE(game.app.Prefs().HasKey("application_activity_key"));
    EXPECT_FALSE(ActiveSceneIs("Scenes/Lobby")) << "the lobby waits for start-up";
    ASSERT_TRUE(game.RunUntil([&] { return game.Installer().Game().Inited(); }));
    // The same key is read once the lobby is up, so the two checks together show that the profile
    // is made between the end of start-up and that moment.
    EXPECT_FALSE(game.app.Prefs().HasKey("MetaData")) << "nothing made a meta profile before the configuration";
    EXPECT_FLOAT_EQ(loading.Progress(), 1.0f);
    ASSERT_TRUE(game.RunUntil([&] {
        return ActiveSceneIs("Scenes/Lobby") && !loading.GetGameObject().ActiveSelf() &&
               UiTestDriver::Find("ScreenController/UiRoot/LobbyScreen/Play") != nullptr;
    }));
    EXPECT_EQ(UiTestDriver::Find("GdprDialog"), nullptr);
    // Skipping consent stores no answer, whereas accepting it in the first-run test stores 1.
    EXPECT_FALSE(game.app.Prefs().HasKey("cons"));
    const auto meta = nlohmann::json::parse(game.app.Prefs().GetString("MetaData"));
    // A missing key makes at() throw, so an absent field fails the test just as a null one does.
    EXPECT_FALSE(meta.at("CurrentCharacterId").is_null()) << meta;
    EXPECT_FALSE(meta.at("States").empty()) << meta;

    ASSERT_TRUE(game.driver.Click("ScreenController/UiRoot/LobbyScreen/Play"));
    ASSERT_TRUE(game.RunUntil([&] { return ActiveSceneIs("Scenes/GlobalMap") && !loading.GetGameObject().ActiveSelf(); }))
        << "Play loads the map";
}

// A content file that start-up cannot do without stops it: the cover says at which step and why, the log
// names the file, and the headless run ends at once with a failure status.
TEST_F(StartUpScenario, AStartUpThatCannotFinishSaysWhereOnTheCoverAndEndsTheRunWithAFailure)
{
    // One way to break the content: File, relative to the assets folder, is removed or
    // overwritten. Step is then expected in three places: from FailedStep, on the cover and in the
    // log.
    struct Case {
        const char* Name;
        const char* File;
        const char* Content; // null: the file is removed
        const char* Step;
        const char* Named; // what the log names
    };
    // Each of the two settings cases points one address at nothing and keeps the other, so the
    // step that fails tells which address was read from the file.
    const Case cases[] = {
        {"consent dialog missing", "UI/Consent/GdprDialog.json", nullptr, "consent", "UI/Consent/GdprDialog"},
        {"consent dialog broken", "UI/Consent/GdprDialog.json", "{\"name\": ", "consent", "UI/Consent/GdprDialog"},
        {"table missing", "Resources/Configs/enemies.txt", nullptr, "load_configs", "Configs/enemies.txt"},
        {"table truncated", "Resources/Configs/enemies.txt", "\x02\x00\x00", "load_configs",
         "Resources/Configs/enemies.txt"},
        // The built-in addresses come from the settings file.
        {"prewarm screen from the settings", "Resources/CoreSettings.json",
         R"({"GlobalConfigAddress": "Configs/GlobalConfigStorage", "PrewarmScreenAddress": "UI/Screens/NoSuch"})",
         "prewarm_assets", "UI/Screens/NoSuch"},
        {"configuration from the settings", "Resources/CoreSettings.json",
         R"({"GlobalConfigAddress": "Configs/NoSuchStorage", "PrewarmScreenAddress": "UI/Screens/BattleScreen"})",
         "load_configs", "Configs/NoSuchStorage"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failures inside the loop. A failed ASSERT leaves the whole test,
        // so the remaining cases do not run after it.
        SCOPED_TRACE(c.Name);
        const auto assets = dataFolder / "assets";
        // Every case starts from a full copy. Without the removal the previous case's damage would
        // remain, and the copy would fail on files that already exist.
        std::filesystem::remove_all(assets);
        std::filesystem::copy(ORV_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
        if (c.Content == nullptr) {
            std::filesystem::remove(assets / c.File);
        } else {
            // The temporary stream is closed at the end of this statement, so the text is on disk
            // before the game reads it.
            std::ofstream(assets / c.File, std::ios::trunc) << c.Content;
        }
        // Assets loaded earlier from intact files must not be served from memory in place of the
        // changed ones.
        Engine::Assets::AssetManager::Clear();
        {
            // Declared before the game, so it also records what is logged while the game is being
            // constructed and destroyed.
            Engine::Core::LogCapture log;
            // The data folder is new for each case, so each is a first run. A stored consent would
            // skip the dialog, and the two consent cases would not fail.
            Scenario::GameRun game(dataFolder / "data", 0, assets);
            auto& loading = game.Bindings().Loading();
            ASSERT_TRUE(game.RunUntil([&] { return game.app.QuitRequested(); }, 600));
            EXPECT_EQ(game.Installer().Game().FailedStep(), c.Step);
            EXPECT_NE(game.app.ExitCode(), 0);
            EXPECT_TRUE(loading.GetGameObject().ActiveSelf());
            // The step is looked for with its quotation marks, so the same word in the running
            // text of the message does not count.
            EXPECT_NE(loading.FailureText().find(std::string("\"") + c.Step + "\""), std::string::npos)
                << loading.FailureText();
            const std::string address = c.Named;
            bool named = false;
            for (const auto& entry : log.Entries()) {
                // One error entry has to hold both the step and the address. Finding them in
                // separate entries would not show that the failure itself names the file.
                named = named || (entry.Level == Engine::Core::LogLevel::Error &&
                                  entry.Message.find("start-up step " + std::string(c.Step) + " failed") !=
                                      std::string::npos &&
                                  entry.Message.find(address) != std::string::npos);
            }
            EXPECT_TRUE(named) << "the failure names " << address;
            EXPECT_FALSE(game.Installer().Game().Inited());
        }
        // Keeps whatever was loaded from the altered folder away from the next case and the tests
        // that follow.
        Engine::Assets::AssetManager::Clear();
        std::filesystem::remove_all(dataFolder / "data");
    }
}

// Breaks the same table as a case above, but looks at what that test leaves out: how far the bar
// got, that no dialog opened and which steps reached the analytics.
TEST_F(StartUpScenario, AMissingTableStopsStartUpAtItsStepWithTheCoverUp)
{
    const auto assets = dataFolder / "assets";
    std::filesystem::copy(ORV_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets / "Resources/Configs/enemies.txt");
    Engine::Assets::AssetManager::Clear();
    {
        Engine::Core::LogCapture log;
        Scenario::GameRun game(dataFolder, 0, assets);
        auto& loading = game.Bindings().Loading();
        // Runs a fixed number of frames instead of stopping at the quit request, which gives
        // start-up the chance to go on past the failed step if it could.
        game.Run(600);
        EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "[GameManager]: start-up step load_configs failed"));
        EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "error finding config:"));
        EXPECT_EQ(game.Installer().Game().FailedStep(), "load_configs");
        EXPECT_FALSE(game.Installer().Game().Inited());
        EXPECT_TRUE(loading.GetGameObject().ActiveSelf());
        // In the first-run test 0.15 is followed by 0.2, so the bar stays at the stage where the
        // table was being loaded.
        EXPECT_FLOAT_EQ(loading.Progress(), 0.15f);
        EXPECT_EQ(UiTestDriver::Find("GdprDialog"), nullptr);
    }
    Engine::Assets::AssetManager::Clear();
    // The failed step is in the list too, so an event marks a step that was begun, not one that
    // succeeded.
    EXPECT_EQ(TechnicalSteps(Scenario::AnalyticsEvents(dataFolder)),
              (std::vector<std::string>{"1_start", "2_init_fb", "3_load_configs"}));
}

TEST_F(StartUpScenario, TheLoadingScreensDotsKeepCycling)
{
    Scenario::GameRun game(dataFolder, 0);
    auto& loading = game.Bindings().Loading();
    ASSERT_TRUE(game.RunUntil([&] { return loading.GetGameObject().ActiveSelf(); }, 60));
    const auto* dots = loading.GetTransform().Find("Bar/Dots");
    ASSERT_NE(dots, nullptr);
    const auto* text = dots->GetGameObject().GetComponent<Engine::Ui::Text>();
    ASSERT_NE(text, nullptr);
    // Starts with the text already shown, so back() is valid from the first comparison on.
    std::vector<std::string> seen{text->GetText()};
    // 180 frames are three seconds at 60 frames a second. On this first run nobody answers the
    // consent dialog, so the cover stays up while the dots are watched.
    for (int frame = 0; frame < 180 && loading.GetGameObject().ActiveSelf(); ++frame) {
        game.Run(1);
        if (text->GetText() != seen.back()) {
            seen.push_back(text->GetText());
        }
    }
    // Four texts mean three changes, which is one full cycle whatever text came first.
    ASSERT_GE(seen.size(), 4u) << "the dots changed " << seen.size() - 1 << " times in three seconds";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const std::string& before = seen[i - 1];
        // One dot is followed by two, two by three, and anything else by one, so three dots wrap
        // around to a single one.
        EXPECT_EQ(seen[i], before == "." ? ".." : before == ".." ? "..." : ".") << i;
    }
}

TEST_F(StartUpScenario, AStopRequestWhileTheFirstSceneOpensEndsTheRunWithoutAnError)
{
    // The handler must be installed before the signal is raised, as the default action of SIGTERM
    // would end the test process.
    Engine::App::ShutdownSignals::Install();
    std::raise(SIGTERM);
    // Lives outside the block, so errors logged while the game is destroyed are counted as well.
    Engine::Core::LogCapture log;
    {
        Scenario::GameRun game(dataFolder, 0);
        // The signal came before the game existed, so the request is already seen here, before the
        // test runs a single frame.
        EXPECT_TRUE(game.app.QuitRequested());
        EXPECT_EQ(game.app.Run(), 0);
    }
    Engine::App::ShutdownSignals::Uninstall();
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 0u);
}

} // namespace

// The global map as a player meets it, booted directly (`orv --scene 2`) on a data folder prepared with a
// meta profile: which points are open, what a tap is, how the camera follows the fingers, and that the
// map's music ends with the map.
#include "GameRun.h"
#include "ScenarioTest.h"

#include "core/GlobalMapCameraController.h"
#include "core/GlobalMapController.h"
#include "core/MapPoint.h"
#include "core/services/AudioManager.h"
#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"
#include "ui/LoadingScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using Engine::Scene::SceneManager;
using Orv::Core::MapPointState;
namespace fs = std::filesystem;

// The map camera's tuning in Scenes/GlobalMap (sized for a map about 24 units wide).
constexpr float MapMoveSensitivity = 160.0f;
constexpr float MapZoomSensitivity = 2.0f;
constexpr float MapZoomSpeed = 0.15f;

class GlobalMapScenario : public Scenario::ScenarioTest {
protected:
    void TearDown() override
    {
        game.reset();
        Engine::Input::Input::Reset();
        ScenarioTest::TearDown();
    }

    // Boots the map with the levels already won, and waits until its points are set and the cover is gone.
    void BootMap(const std::vector<std::string>& won)
    {
        if (!won.empty()) {
            nlohmann::json meta = {{"CurrentCharacterId", nullptr}, {"LastLoadedLevel", won.back()},
                                   {"LevelsCompleted", won}, {"States", nlohmann::json::array()}};
            fs::create_directories(dataFolder);
            std::ofstream(dataFolder / "prefs.json")
                << Engine::Prefs::FilePreferencesBackend::Serialize({{"MetaData", meta.dump()}});
        }
        game.emplace(dataFolder, 2);
        ASSERT_TRUE(game->RunUntil([&] {
            controller = SceneManager::FindObjectOfType<Orv::Core::GlobalMapController>();
            return SceneManager::ActiveScene().Address() == "Scenes/GlobalMap" && controller != nullptr &&
                   !game->Bindings().Loading().GetGameObject().ActiveSelf() &&
                   Engine::Ui::UiTestDriver::Find("ScreenController/UiRoot/GlobalMapScreen") != nullptr;
        }));
        rig = SceneManager::FindObjectOfType<Orv::Core::GlobalMapCameraController>();
        ASSERT_NE(rig, nullptr);
    }

    std::vector<MapPointState> States() const
    {
        std::vector<MapPointState> states;
        for (const auto* point : controller->Points()) {
            states.push_back(point->State());
        }
        return states;
    }
    glm::vec2 OnScreen(std::size_t point) const
    {
        return glm::vec2(
            Engine::Camera::Camera::Main()->WorldToScreenPoint(controller->Points()[point]->GetTransform().Position()));
    }
    // A press, and a release `offset` pixels away one frame later.
    void Tap(glm::vec2 at, glm::vec2 offset)
    {
        Engine::Input::Input::PointerDown(0, at);
        game->Run(1);
        Engine::Input::Input::PointerUp(0, at + offset);
        game->Run(1);
    }
    glm::vec3 RigPosition() const { return rig->GetTransform().Position(); }
    // A test that loads another scene lets the loading screen finish, so no load is still in flight when
    // the game is torn down.
    void WaitForTheCoverToGo()
    {
        ASSERT_TRUE(game->RunUntil([&] { return !game->Bindings().Loading().GetGameObject().ActiveSelf(); }));
    }

    std::optional<Scenario::GameRun> game;
    Orv::Core::GlobalMapController* controller = nullptr;
    Orv::Core::GlobalMapCameraController* rig = nullptr;
};

TEST_F(GlobalMapScenario, PointsArePassedUpToTheLevelToPlayAndTheLastLevelStaysOpenOnceWon)
{
    using enum MapPointState;
    struct Case {
        std::vector<std::string> Won;
        std::vector<MapPointState> States;
        const char* Caption;
    };
    const Case cases[] = {
        {{}, {Available, UnAvailable, UnAvailable}, "Level 1"},
        {{"Level1"}, {Passed, Available, UnAvailable}, "Level 2"},
        {{"Level1", "Level2", "Level3"}, {Passed, Passed, Available}, "Level 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        BootMap(c.Won);
        EXPECT_EQ(States(), c.States);
        EXPECT_EQ(Engine::Ui::UiTestDriver::TextOf(
                      Engine::Ui::UiTestDriver::Get("ScreenController/UiRoot/GlobalMapScreen/LevelButton")),
                  c.Caption);
        game.reset();
        Engine::Input::Input::Reset();
        fs::remove_all(dataFolder);
    }
}

TEST_F(GlobalMapScenario, APressAndReleaseUnder30PixelsApartStartsTheLevelAndALongerOneDoesNot)
{
    BootMap({"Level1"});
    auto& loading = game->Bindings().Loading();
    // A tap on a point that is not open does nothing, nor does a drag on the open one.
    Tap(OnScreen(2), {0.0f, 0.0f});
    Tap(OnScreen(1), {30.0f, 0.0f});
    game->Run(3);
    EXPECT_FALSE(loading.GetGameObject().ActiveSelf());
    EXPECT_EQ(SceneManager::ActiveScene().Address(), "Scenes/GlobalMap");

    Tap(OnScreen(1), {0.0f, 29.0f});
    ASSERT_TRUE(game->RunUntil([&] { return SceneManager::ActiveScene().Address() == "Scenes/Level2"; }))
        << "the tap starts the level to play";
    WaitForTheCoverToGo();
}

// The rig's scene limits: movement box x [-8, 8], z [-14, -4]; idle box x [-4, 4], z [-12, -8]; height
// [6, 20]; moves last 0.5 s; frames are 1/60 s.
TEST_F(GlobalMapScenario, TheCameraZoomsWithTwoFingersPansWithADragAndReturnsToItsIdleBox)
{
    using Engine::Input::Input;
    BootMap({});
    const auto height = [&] { return rig->GetTransform().LocalPosition().y; };
    const auto spread = [&](float from, float to, int frames) {
        Input::PointerDown(1, {960.0f - from / 2.0f, 500.0f});
        Input::PointerDown(2, {960.0f + from / 2.0f, 500.0f});
        game->Run(1);
        for (int frame = 1; frame <= frames; ++frame) {
            const float gap = from + (to - from) * static_cast<float>(frame) / static_cast<float>(frames);
            Input::PointerMove(1, {960.0f - gap / 2.0f, 500.0f});
            Input::PointerMove(2, {960.0f + gap / 2.0f, 500.0f});
            game->Run(1);
        }
        Input::PointerUp(1, {960.0f - to / 2.0f, 500.0f});
        Input::PointerUp(2, {960.0f + to / 2.0f, 500.0f});
        game->Run(1);
    };

    // Fingers 100 pixels further apart in a frame aim ZoomSensitivity x 100 x 0.1 lower (at most down to
    // the lowest height) over ZoomSpeed: one frame of that move is (1/60) / ZoomSpeed of it.
    const float before = height();
    spread(100.0f, 200.0f, 1);
    const float aimed = std::clamp(before - MapZoomSensitivity * 100.0f * 0.1f, 6.0f, 20.0f);
    EXPECT_NEAR(height(), before + (aimed - before) * (1.0f / 60.0f) / MapZoomSpeed, 1e-4f);
    // Spreading on and on lowers the camera to its limit and no further; pinching raises it to the other.
    // (Each frame aims at the limit from where the rig is, so it closes in on it.)
    spread(100.0f, 30100.0f, 300);
    EXPECT_NEAR(height(), 6.0f, 1e-2f);
    EXPECT_GE(height(), 6.0f);
    spread(30100.0f, 100.0f, 300);
    EXPECT_NEAR(height(), 20.0f, 1e-2f);
    EXPECT_LE(height(), 20.0f);

    // A drag of 30 pixels (1/64 of the screen) to the left moves the rig MoveSensitivity / 64 units to the
    // right in MoveSpeed seconds, staying inside the idle box.
    const glm::vec3 start = RigPosition();
    Input::PointerDown(0, {990.0f, 540.0f});
    game->Run(1);
    Input::PointerMove(0, {960.0f, 540.0f});
    game->Run(1);
    Input::PointerUp(0, {960.0f, 540.0f});
    game->Run(40);
    EXPECT_NEAR(RigPosition().x, start.x + MapMoveSensitivity / 64.0f, 1e-3f);
    EXPECT_NEAR(RigPosition().z, start.z, 1e-4f);

    // A drag never takes the rig past the movement box: each frame of it aims at most at the edge.
    rig->GetTransform().SetPosition({7.9f, start.y, -13.9f});
    Input::PointerDown(0, {0.0f, 0.0f});
    game->Run(1);
    for (int frame = 1; frame <= 200; ++frame) {
        Input::PointerMove(0, {-1920.0f * static_cast<float>(frame), -1080.0f * static_cast<float>(frame)});
        game->Run(1);
        ASSERT_LE(RigPosition().x, 8.0f) << frame;
        ASSERT_LE(RigPosition().z, -4.0f) << frame;
    }
    EXPECT_GT(RigPosition().x, 7.99f);

    // Let go outside the idle box: back to its nearest point in 0.5 s, and only once until the next touch.
    Input::PointerUp(0, {-1920.0f * 200.0f, -1080.0f * 200.0f});
    const glm::vec3 released = RigPosition();
    game->Run(40);
    EXPECT_NEAR(RigPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(RigPosition().z, std::clamp(released.z, -12.0f, -8.0f), 0.05f) << "z was inside the box";
    EXPECT_NEAR(RigPosition().y, released.y, 1e-4f);
    rig->GetTransform().SetPosition({-6.0f, released.y, -10.0f});
    game->Run(40);
    EXPECT_NEAR(RigPosition().x, -6.0f, 1e-4f) << "not pulled back again before the next touch";
    Input::PointerDown(0, {960.0f, 540.0f});
    game->Run(1);
    Input::PointerUp(0, {960.0f, 540.0f});
    game->Run(40);
    EXPECT_NEAR(RigPosition().x, -4.0f, 1e-4f);
}

TEST_F(GlobalMapScenario, TheMapsMusicEndsWhenTheMapIsLeft)
{
    BootMap({});
    auto* audio = SceneManager::FindObjectOfType<Orv::Core::AudioManager>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->IsStopped()) << "the map plays its music";
    auto data = Orv::Ui::LoadingScreenData{};
    data.SceneReference = "Scenes/Lobby";
    game->Bindings().Loading().Show(data);
    ASSERT_TRUE(game->RunUntil([&] { return SceneManager::ActiveScene().Address() == "Scenes/Lobby"; }));
    EXPECT_TRUE(audio->IsStopped());
    WaitForTheCoverToGo();
}

} // namespace

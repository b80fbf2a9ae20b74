/*
 * Exercises the ECS helper functions: buff id parsing, the build version resource, async waits,
 * popup show and hide, death events, timers, the camera fallback and a dictionary stored as two
 * lists. Text and JSON helpers are called directly, with no application or world behind them.
 * Tests that depend on time own a headless application and step it by hand, so a wait moves on
 * only when the test says so. Tests that need entities use the world of the update-group fixture
 * and advance it with Frame; where they also need scene objects, they create an application first.
 */
#include "../UpdateGroupFixture.h"

#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/CameraBrainComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/utils/AsyncTaskHelper.h"
#include "ecs/utils/BuffsHelper.h"
#include "ecs/utils/CameraHelper.h"
#include "ecs/utils/DebugManager.h"
#include "ecs/utils/OrvBuildSettings.h"
#include "ecs/utils/SerializedDictionary.h"
#include "ecs/utils/UiAnimationTools.h"
#include "engine/app/Application.h"
#include "engine/assets/Resources.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv::Ecs;
using Engine::Scene::GameObject;

TEST(BuffsHelperTest, ImpactAndDurationTable)
{
    // Impact is a percentage, with -1 for an id that states none; zero is a real impact. Duration
    // stays text, so "3.0" and "3" are different results.
    struct Case {
        const char* Id;
        float Impact;
        const char* Duration;
    };
    // The rows cover both spellings of an impact: a factor after "x" is scaled by 100 (x0.15 gives
    // 15), while a number before "perc" is taken as it stands (20perc gives 20). An id without an
    // underscore comes back whole as its duration.
    const Case cases[] = {
        {"DamageBuff_x1.2_3.0sec", 120.0f, "3.0"},
        {"StanDebuff_x0_1.0sec", 0.0f, "1.0"},
        {"SlowDebuff_x0.15_2sec", 15.0f, "2"},
        {"PoisonDebuff_20perc_2sec", 20.0f, "2"},
        {"BurningDebuff_5perc_1.0sec", 5.0f, "1.0"},
        {"15perc_4sec", 15.0f, "4"},
        {"ShieldBuff_5sec", -1.0f, "5"},
        {"Plain", -1.0f, "Plain"},
        // Factors are read from their digits and land exactly on the percent, where a float product misses
        // (1.2f * 100 is 120.000008, 0.15f * 100 is 15.000001): the rows above hold two of them.
        {"DamageBuff_x2.675_1sec", 267.5f, "1"},
    };
    for (const auto& c : cases) {
        // Compared exactly, not within a tolerance, so a parser that multiplies floats fails here.
        EXPECT_EQ(BuffsHelper::ParseBuffImpactPercent(c.Id), c.Impact) << c.Id;
        EXPECT_EQ(BuffsHelper::ParseBuffDuration(c.Id), c.Duration) << c.Id;
    }
}

TEST(BuffsHelperTest, MalformedImpactsRaiseNamingTheId)
{
    // In turn: a factor with no duration part after it, an empty factor, letters for a factor, and
    // a fraction before "perc", which is refused although factors may have one.
    for (const char* id : {"DamageBuff_x1.2", "DamageBuff_x_3sec", "DamageBuff_xabc_3sec", "Poison_2.5perc_2sec"}) {
        try {
            BuffsHelper::ParseBuffImpactPercent(id);
            // Records the failure without leaving the loop, so the remaining ids are still tried.
            ADD_FAILURE() << id << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(id), std::string::npos) << error.what();
        }
    }
}

TEST(BuildSettingsTest, ReadsTheVersionCodeAndTheBuildWritesIt)
{
    EXPECT_EQ(OrvBuildSettings::FilePath, "/Resources/BuildSettings.json");
    // Unknown keys are ignored and a missing code reads as 0, but a root that is not an object, or
    // a code of the wrong type, throws.
    EXPECT_EQ(OrvBuildSettings::FromJson(R"({"VersionCode": 57, "Other": "x"})").VersionCode, 57);
    EXPECT_EQ(OrvBuildSettings::FromJson("{}").VersionCode, 0);
    EXPECT_THROW(OrvBuildSettings::FromJson("[1]"), std::runtime_error);
    EXPECT_THROW(OrvBuildSettings::FromJson(R"({"VersionCode": "57"})"), std::runtime_error);
    // The second number is the largest unsigned 64-bit value: valid JSON, but too big for the
    // code, so it must raise instead of wrapping.
    for (const char* text : {R"({"VersionCode": "57"})", R"({"VersionCode": 18446744073709551615})"}) {
        try {
            OrvBuildSettings::FromJson(text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& error) {
            // rfind with position 0 matches only at the start, so the message has to begin with
            // the file and the key at fault.
            EXPECT_EQ(std::string(error.what()).rfind("/Resources/BuildSettings.json: /VersionCode: ", 0), 0U)
                << error.what();
        }
    }
    EXPECT_EQ(DebugManager::VersionText("1.4.2", 57), "1.4.2(57)");

    std::ifstream file(std::string(ORV_ASSETS_DIR) + "/Resources/BuildSettings.json");
    ASSERT_TRUE(file) << "the build writes the resource";
    std::stringstream text;
    text << file.rdbuf();
    const int code = OrvBuildSettings::FromJson(text.str()).VersionCode;
    int major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(OrvBuildSettings::ApplicationVersion().c_str(), "%d.%d.%d", &major, &minor, &patch), 3);
    // Version 1.4.2 becomes 10402. Codes keep the order of versions as long as minor and patch
    // stay below 100.
    EXPECT_EQ(code, major * 10000 + minor * 100 + patch);
}

class AppTest : public ::testing::Test {
protected:
    // Each step advances the clock by 0.1 s; the frame counts in the tests below rely on it.
    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
};

TEST_F(AppTest, DebugOverlayShowsTheVersionWithItsCode)
{
    auto& object = GameObject::Create("Debug");
    // Kept inactive while the label and the console template are assigned, so that activation
    // finds both in place.
    object.SetActive(false);
    auto& label = GameObject::Create("Version", &object.GetTransform()).AddComponent<Engine::Ui::Text>();
    auto& console = GameObject::Create("Console");
    console.SetActive(false);
    auto& debug = object.AddComponent<DebugManager>();
    debug.SetVersionLabel(&label);
    debug.SetLogConsoleTemplate(&console);
    object.SetActive(true);
    const auto resource = Engine::Assets::Resources::LoadText(OrvBuildSettings::FileName);
    ASSERT_TRUE(resource.Ok());
    // The expected code is read from the same resource, so this test need not change with the
    // version.
    const int code = OrvBuildSettings::FromJson(resource.Asset->Text).VersionCode;
    EXPECT_EQ(label.GetText(), OrvBuildSettings::ApplicationVersion() + "(" + std::to_string(code) + ")");
    EXPECT_NE(debug.LogConsole(), nullptr) << "the console comes up from its template";
}

TEST_F(AppTest, WaitUntilPollsOncePerFrame)
{
    bool ready = true;
    EXPECT_TRUE(AsyncTaskHelper::WaitUntil([&] { return ready; }).IsCompleted()) << "no frame when it holds already";

    ready = false;
    int runs = 0;
    int tests = 0;
    auto task = AsyncTaskHelper::ExecuteWhen([&] { ++tests; return ready; }, [&] { ++runs; });
    _app.Step();
    _app.Step();
    // One test at the call itself and one in each of the two steps.
    EXPECT_EQ(tests, 3);
    EXPECT_EQ(runs, 0);
    ready = true;
    _app.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(task.IsCompleted());
    // A further frame shows that the finished wait does not run its action again.
    _app.Step();
    EXPECT_EQ(runs, 1);
}

TEST_F(AppTest, ShowWithoutWaitsActivatesAndSwitchesTheAnimatorOff)
{
    auto& object = GameObject::Create("Popup");
    object.SetActive(false);
    // The animator sits on an object of its own, so deactivating the popup does not touch it.
    auto& holder = GameObject::Create("Holder");
    auto& animator = holder.AddComponent<Engine::Anim::Animator>();
    // With both waits at zero the task finishes inside the call, before any frame.
    auto shown = UiAnimationTools::Show(object, animator, 0.0f, 0.0f);
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_FALSE(animator.Enabled());

    // Hiding runs the animator for its duration, then deactivates the object and switches the animator off.
    auto hidden = UiAnimationTools::Hide(object, animator, 0.0f, 0.5f);
    EXPECT_FALSE(hidden.IsCompleted());
    EXPECT_TRUE(animator.Enabled());
    _app.Run(4); // 0.4 s of the 0.5
    EXPECT_FALSE(hidden.IsCompleted());
    EXPECT_TRUE(object.ActiveSelf()) << "still shown while the hide plays";
    EXPECT_TRUE(animator.Enabled());
    // Brings the total to 0.7 s, well past 0.5, so rounding in the summed steps cannot decide the
    // result.
    _app.Run(3);
    ASSERT_TRUE(hidden.IsCompleted());
    EXPECT_FALSE(object.ActiveSelf()) << "deactivated once the duration is over";
    EXPECT_FALSE(animator.Enabled());
}

using WorldHelpersTest = Testing::UpdateGroupFixture;

TEST_F(WorldHelpersTest, DeathPositionPrefersLogicalThenTransformThenView)
{
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    auto& viewObject = GameObject::Create("View");
    viewObject.GetTransform().SetPosition({1, 0, 0});
    auto& view = viewObject.AddComponent<EntityReference>();
    auto& stand = GameObject::Create("Stand");
    stand.GetTransform().SetPosition({2, 0, 0});

    // This entity has all three sources, told apart by x: view 1, transform 2, logical position 3.
    // The logical one must win.
    const std::int32_t all = _world->NewEntity();
    LinkExtension::LinkEntityAndProvider(_world, all, view);
    // Done after linking, so the transform points at the stand and no longer agrees with the view.
    EcsExtensions::GetComponent<TransformComponent>(all, _world).Transform.Reset(&stand.GetTransform());
    EcsExtensions::AddComponent<PositionComponent>(all, _world).Position = {3, 0, 0};
    const std::int32_t viewOnly = _world->NewEntity();
    LinkExtension::LinkEntityAndProvider(_world, viewOnly, view);
    // Leaves the view as the only source, hence the expected x of 1.
    EcsExtensions::RemoveComponent<TransformComponent>(viewOnly, _world);
    // Has no source of position at all, so its event carries the zero vector. The long delay gives
    // the entity a component that will not run out during the frame.
    const std::int32_t keep = _world->NewEntity();
    EcsExtensions::AddComponent<DelayComponent>(keep, _world).TimeLeft = 100.0f;

    WorldExtension::SendOnDeathEvent(_world, all, Owner::Tower);
    WorldExtension::SendOnDeathEvent(_world, viewOnly, Owner::Player);
    WorldExtension::SendOnDeathEvent(_world, keep, Owner::Enemy);
    // The events are examined from within the frame. The lambda holds the local entity ids by
    // reference, so Frame has to be called before this test returns.
    Early = [&] {
        const auto& a = EcsExtensions::GetComponent<OnDeathEvent>(all, _world);
        EXPECT_EQ(a.LastPosition, glm::vec3(3, 0, 0));
        EXPECT_EQ(a.KillOwner, Owner::Tower);
        EXPECT_EQ(EcsExtensions::GetComponent<OnDeathEvent>(viewOnly, _world).LastPosition, glm::vec3(1, 0, 0));
        EXPECT_EQ(EcsExtensions::GetComponent<OnDeathEvent>(keep, _world).LastPosition, glm::vec3(0, 0, 0));
    };
    Frame();
}

TEST_F(WorldHelpersTest, AnchorsAndTimers)
{
    EXPECT_EQ(WorldExtension::GetAnchor(_world, _world->NewEntity()), nullptr);

    // The lengths fall between frame ends: at a step of 0.1 s, two frames make 0.2, past 0.15 but
    // short of 0.25, and the third makes 0.3.
    const auto shortTimer = WorldExtension::CreateDelayEntity(_world, 0.15f);
    const auto longTimer = WorldExtension::CreateDelayEntity(_world, 0.25f);
    EXPECT_NE(shortTimer, longTimer);
    Frame();
    Frame();
    EXPECT_FALSE(shortTimer.IsAlive(_world));
    EXPECT_TRUE(longTimer.IsAlive(_world));
    Frame();
    EXPECT_FALSE(longTimer.IsAlive(_world));
}

TEST_F(WorldHelpersTest, CameraFallsBackToTheForwardUnitVector)
{
    // Without a camera brain in the world even the position is (0, 0, 1), not the origin.
    EXPECT_EQ(CameraHelper::GetCameraPosition(_world), glm::vec3(0, 0, 1));
    EXPECT_EQ(CameraHelper::GetCameraDirection(_world), glm::vec3(0, 0, 1));

    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    auto& control = GameObject::Create("CameraControl");
    control.GetTransform().SetPosition({0, 10, -5});
    // A pitch of 90 degrees turns forward (0, 0, 1) to straight down (0, -1, 0); the check below
    // allows for rounding in the rotation.
    control.GetTransform().SetEulerAngles({90, 0, 0});
    EcsExtensions::CreateEntityWith<CameraBrainComponent>(_world).Brain.Reset(&control.AddComponent<Engine::Camera::CameraBrain>());
    EXPECT_EQ(CameraHelper::GetCameraPosition(_world), glm::vec3(0, 10, -5));
    const glm::vec3 down = CameraHelper::GetCameraDirection(_world);
    EXPECT_NEAR(down.y, -1.0f, 1e-5f);
}

} // namespace

namespace {

TEST(SerializedDictionaryTest, StoresAsListsAndLoadsUpToTheShorterOne)
{
    Orv::Ecs::StringFloatDictionary dictionary;
    dictionary["b"] = 2.0f;
    dictionary["a"] = 1.0f;
    dictionary.OnBeforeSerialize();
    // Keys come out sorted although "b" went in first, and each value keeps the index of its key.
    EXPECT_EQ(dictionary.keyData, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dictionary.valueData, (std::vector<float>{1.0f, 2.0f}));

    // Four keys meet three values: x=1, y=2, then x=3 replaces the first, and "z" has no value and
    // is dropped. A size of 2 also shows that the earlier "a" and "b" are gone.
    dictionary.keyData = {"x", "y", "x", "z"};
    dictionary.valueData = {1.0f, 2.0f, 3.0f};
    dictionary.OnAfterDeserialize();
    EXPECT_EQ(dictionary.size(), 2u);
    EXPECT_EQ(dictionary.at("x"), 3.0f) << "a later duplicate overwrites";
    EXPECT_FALSE(dictionary.contains("z"));
}

} // namespace

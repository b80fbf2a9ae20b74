// The battle starter on its own: a scene object with the starter, the application services bound as the
// installer binds them, and a system table that records what runs.
#include "../core/profiles/ProfilesFixture.h"

#include "battle/BattleTypes.h"
#include "battle/BattleWorldStarter.h"
#include "battle/IBattleSystems.h"
#include "battle/LateFrameCaller.h"
#include "core/GameManager.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "engine/app/Application.h"
#include "engine/async/Awaitables.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Services.h"
#include "tutorial/ITutorialLoop.h"
#include "tutorial/TutorialLogicCore.h"
#include "tutorial/TutorialManager.h"
#include "ui/ScreenComponents.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Orv::Core;
using namespace Orv::Core::Testing;
using Engine::Ecs::SystemGroup;
using Engine::Serialize::Services;

// Carries no data: how many are in the store is all the reader looks at. The sender puts out a
// single one, and the trace shows when it becomes visible to the reader.
struct Ping {
    static constexpr bool IsEventData = true;
};

// Writes its name into the trace at each step; the sender sends a Ping on its first run.
class Traced : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem, public Engine::Ecs::IDestroySystem {
public:
    Traced(std::string name, std::vector<std::string>& trace) : _name(std::move(name)), _trace(trace) {}
    std::string Name() const override { return _name; }
    void Init(SystemGroup& systems) override
    {
        _world = systems.GetWorld();
        _trace.push_back("init " + _name);
    }
    void Run(SystemGroup&) override
    {
        _trace.push_back("run " + _name);
        // The name selects the role. The sender is placed after the unpacking system, so its ping
        // misses this frame and reaches the reader in the next one; _sent keeps it to one ping for
        // the life of the system.
        if (_name == "sender" && !_sent) {
            _sent = true;
            Orv::Ecs::EcsExtensions::SendEvent(_world, Ping{});
        }
        if (_name == "reader" && _world->GetStore<Ping>().Count() > 0) {
            _trace.push_back("reader sees ping");
        }
    }
    void Destroy(SystemGroup&) override
    {
        // The suffix would appear in the trace if the world went first, so an exact match on the
        // plain line also proves that the world was still standing.
        _trace.push_back(std::string("destroy ") + _name + (_world->IsDestroyed() ? " after world" : ""));
    }

private:
    std::string _name;
    std::vector<std::string>& _trace;
    Engine::Ecs::World* _world = nullptr;
    bool _sent = false;
};

// Stands in for the tutorial loop and records its calls. An empty list of links, which the loop
// gets when a tutorial is detached, leaves a line of its own, so tests can count attaching and
// detaching apart.
class Loop final : public Orv::Tutorial::ITutorialLoop, public Engine::Ecs::IRunSystem {
public:
    explicit Loop(std::vector<std::string>& trace) : _trace(trace) {}
    void SetUp(const std::vector<Orv::Tutorial::TutorialSceneLinksHandler*>& info) override
    {
        _trace.push_back(info.empty() ? "loop set up none" : "loop set up");
    }
    void CustomInit(SystemGroup&) override { _trace.push_back("loop custom init"); }
    void Run(SystemGroup&) override { _trace.push_back("run loop"); }

private:
    std::vector<std::string>& _trace;
};

class TraceTable final : public Orv::Battle::IBattleSystems {
public:
    Orv::Tutorial::ITutorialLoop& AddTutorialLoop(SystemGroup& tutorial) override { return tutorial.Add<Loop>(Trace); }
    void AddTutorialSteps(SystemGroup& tutorial, std::vector<Orv::Tutorial::ITutorialStartWaiter*>&) override
    {
        tutorial.Add<Traced>("step", Trace);
    }
    // The order inside the update group decides how long an event lasts: unpacking comes first,
    // the traced systems read, and the clean-up at the end removes what they saw. The failing
    // system is added after the sender and the reader, so these two can already have left their
    // init lines when it throws.
    void AddSystems(SystemGroup& update, SystemGroup& late, SystemGroup& fixed,
                    const Orv::Battle::BattleSystemsArguments&) override
    {
        update.Add<Orv::Ecs::EventUnpackSystem>();
        update.Add<Traced>("sender", Trace);
        update.Add<Traced>("reader", Trace);
        if (FailInit) {
            update.Add<FailingInit>();
        }
        update.Add<Orv::Ecs::EventCleanUpSystem>();
        late.Add<Traced>("late", Trace);
        fixed.Add<Traced>("fixed", Trace);
    }
    class FailingInit final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
    public:
        void Init(SystemGroup&) override { throw std::runtime_error("a wave without a portal"); }
        void Run(SystemGroup&) override { ADD_FAILURE() << "a failed start runs nothing"; }
    };
    std::vector<std::string> Trace;
    bool FailInit = false;
};

// Serves the level configuration along three paths. Levels/Level is found at once as a cached
// asset, Levels/Slow misses the cache and loads over three frames, and other keys miss and then
// fail with the key in the message, which the test of failed starts looks for in the log.
class LevelConfigResources final : public IResourceManager {
public:
    void UnloadResource(const std::string&) override {}
    std::optional<CachedAsset> FindCachedAsset(const std::string& key) override
    {
        ++Loads;
        if (key != "Levels/Level") {
            return std::nullopt;
        }
        return CachedAsset{std::make_shared<LevelConfig>(), std::type_index(typeid(LevelConfig))};
    }
    std::shared_ptr<Engine::Scene::GameObject> FindCachedTemplate(const std::string&) override { return nullptr; }
    // "Levels/Slow" arrives three frames after it was asked for.
    Engine::Async::Task<CachedAsset> LoadAssetResource(std::string key, std::type_index) override
    {
        // Each NextFrame below suspends the load for a frame, which leaves a test time to destroy
        // the starter in the middle. The key is taken by value because the coroutine outlives the
        // call that started it.
        if (key == "Levels/Slow") {
            for (int frame = 0; frame < 3; ++frame) {
                co_await Engine::Async::NextFrame{};
            }
            co_return CachedAsset{std::make_shared<LevelConfig>(), std::type_index(typeid(LevelConfig))};
        }
        throw std::runtime_error("no asset " + key);
    }
    Engine::Async::Task<std::shared_ptr<Engine::Scene::GameObject>> LoadTemplateResource(std::string key) override
    {
        // With no co_await or co_return in its body this is an ordinary function, so it throws at
        // the call itself and not when the task is awaited.
        throw std::runtime_error("no template " + key);
    }
    void CacheTemplate(const std::string&, std::shared_ptr<Engine::Scene::GameObject>) override {}
    int Loads = 0;
};

// Gives the starter its surroundings: the services it is injected with, a source of level
// configurations and a game manager whose flag the tests switch by hand. MakeStarter adds the
// starter, and App.Step then moves its start forward frame by frame.
class BattleWorldStarterTest : public ProfilesFixture {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        // Kept inactive: only its start-up flag is wanted, not its start-up.
        auto& manager = Engine::Scene::GameObject::Create("GameManager");
        manager.SetActive(false);
        Game = &manager.AddComponent<GameManager>();
        for (auto& level : Configs.Configs()->LevelHolderConfig->_datas) {
            level.LevelConfigPath = "Levels/Level";
        }
        Services::Clear();
        Services::Bind(Configs);
        Services::Bind(*Meta);
        Services::Bind(*Player);
        Services::Bind<IResourceManager>(Resources);
        Services::Bind<Orv::Battle::IBattleSystems>(Table);
        Services::Bind(*Game);
    }
    void TearDown() override
    {
        // Bindings and scene are cleared here, while Table, Resources and the profiles are still
        // alive; the traced systems hold references into Table's trace.
        Services::Clear();
        Engine::Scene::SceneManager::Reset();
    }

    Orv::Battle::BattleWorldStarter& MakeStarter()
    {
        auto& object = Engine::Scene::GameObject::Create("BattleWorldStarter");
        auto& starter = object.AddComponent<Orv::Battle::BattleWorldStarter>();
        Services::InjectInto(object);
        return starter;
    }

    Engine::App::Application App{std::make_unique<Engine::App::HeadlessBackend>(0.05)};
    LevelConfigResources Resources;
    TraceTable Table;
    GameManager* Game = nullptr;
};

TEST_F(BattleWorldStarterTest, NothingIsBuiltUntilStartUpIsOverThenTheGroupsRunInOrderAndEventsLastOneRun)
{
    auto& starter = MakeStarter();
    for (int frame = 0; frame < 5; ++frame) {
        App.Step();
    }
    EXPECT_EQ(starter.World(), nullptr);
    EXPECT_EQ(starter.UpdateSystems(), nullptr);
    EXPECT_TRUE(Table.Trace.empty());
    EXPECT_EQ(Resources.Loads, 0) << "nothing is loaded before start-up is over";
    EXPECT_EQ(Meta->Data(), nullptr);

    Game->SetInitedForTests(true);
    ASSERT_TRUE([&] {
        for (int frame = 0; frame < 10 && !starter.Inited(); ++frame) {
            App.Step();
        }
        return starter.Inited();
    }());
    EXPECT_NE(starter.GetGameObject().GetComponent<Orv::Battle::LateFrameCaller>(), nullptr);
    EXPECT_NE(Configs.Configs()->LevelConfig, nullptr);
    ASSERT_NE(Player->Data(), nullptr);
    EXPECT_EQ(starter.SharedData()->PlayerProfileManager, Player.get());
    const std::vector<std::string> inits = {"init sender", "init reader", "init late", "init fixed"};
    EXPECT_EQ(Table.Trace, inits) << "the tutorial group waits for its tutorial";

    Table.Trace.clear();
    App.Step();
    App.Step();
    std::vector<std::string> runs;
    for (const auto& line : Table.Trace) {
        // Fixed steps are left out of the exact comparison and checked on their own below, where a
        // single one is enough.
        if (line != "run fixed") {
            runs.push_back(line);
        }
    }
    const std::vector<std::string> expected = {"run sender", "run reader", "run late",
                                               "run sender", "run reader", "reader sees ping", "run late"};
    EXPECT_EQ(runs, expected) << "a ping sent in one frame is seen once, in the next";
    EXPECT_NE(std::find(Table.Trace.begin(), Table.Trace.end(), "run fixed"), Table.Trace.end());
}

TEST_F(BattleWorldStarterTest, UnloadingDestroysTheUpdateGroupBeforeTheWorldAndNothingRunsAfter)
{
    Game->SetInitedForTests(true);
    auto& starter = MakeStarter();
    for (int frame = 0; frame < 5 && !starter.Inited(); ++frame) {
        App.Step();
    }
    ASSERT_TRUE(starter.Inited());
    Table.Trace.clear();
    Engine::Scene::GameObject::Destroy(starter.GetGameObject());
    App.Step();
    // The object goes at the end of the frame: its groups still run in it, then the update group's destroy
    // operations, in reverse order, while the world still stands. The other groups get none.
    ASSERT_GE(Table.Trace.size(), 2u);
    const std::vector<std::string> destroyed = {"destroy reader", "destroy sender"};
    // Just the last two lines are compared, because the run lines of the final frame come before
    // them.
    EXPECT_EQ(std::vector<std::string>(Table.Trace.end() - 2, Table.Trace.end()), destroyed);
    Table.Trace.clear();
    App.Step();
    App.Step();
    EXPECT_TRUE(Table.Trace.empty());
}

TEST_F(BattleWorldStarterTest, AFailedStartIsLoggedAndLeavesNothingRunning)
{
    // The first case fails in the load of the configuration, the second when the systems are
    // initialised, so a start is broken off at two different stages.
    struct Case {
        const char* Name;
        std::string LevelPath;
        bool FailInit;
        const char* Logged;
    };
    const Case cases[] = {
        {"level config not loadable", "Levels/Missing", false, "no asset Levels/Missing"},
        {"a system's init throws", "Levels/Level", true, "a wave without a portal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Core::LogCapture log;
        for (auto& level : Configs.Configs()->LevelHolderConfig->_datas) {
            level.LevelConfigPath = c.LevelPath;
        }
        Table.FailInit = c.FailInit;
        Table.Trace.clear();
        Game->SetInitedForTests(true);
        auto& starter = MakeStarter();
        for (int frame = 0; frame < 5; ++frame) {
            App.Step();
        }
        EXPECT_FALSE(starter.Inited());
        EXPECT_EQ(starter.World(), nullptr);
        EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, c.Logged));
        for (const auto& line : Table.Trace) {
            // A result of 0 from rfind means that the line begins with "run ". Init lines are
            // allowed, since the systems before the failing one may have been initialised.
            EXPECT_NE(line.rfind("run ", 0), 0u) << line;
        }
        Engine::Scene::GameObject::Destroy(starter.GetGameObject());
        App.Step();
    }
}

TEST_F(BattleWorldStarterTest, AStarterDestroyedWhileItsLevelConfigurationLoadsBuildsNothing)
{
    for (auto& level : Configs.Configs()->LevelHolderConfig->_datas) {
        level.LevelConfigPath = "Levels/Slow";
    }
    const auto before = Configs.Configs()->LevelConfig;
    Game->SetInitedForTests(true);
    auto& starter = MakeStarter();
    App.Step();
    ASSERT_NE(Meta->Data(), nullptr) << "the start is past the meta profile, waiting for the level";
    Engine::Scene::GameObject::Destroy(starter.GetGameObject());
    // Six frames are more than the three the load needs, so it has time to finish after the
    // starter is gone. The old configuration must still be in place afterwards.
    for (int frame = 0; frame < 6; ++frame) {
        App.Step();
    }
    EXPECT_TRUE(Table.Trace.empty());
    EXPECT_EQ(Player->Data(), nullptr) << "the battle profile is not loaded for a scene that is gone";
    EXPECT_EQ(Configs.Configs()->LevelConfig, before);
}

// Here the starter goes while it still waits for the flag. Raising the flag afterwards must not
// wake it: not even the meta profile, which a start loads before the level, may appear.
TEST_F(BattleWorldStarterTest, AStarterDestroyedWhileWaitingBuildsNothing)
{
    auto& starter = MakeStarter();
    App.Step();
    Engine::Scene::GameObject::Destroy(starter.GetGameObject());
    App.Step();
    Game->SetInitedForTests(true);
    for (int frame = 0; frame < 5; ++frame) {
        App.Step();
    }
    EXPECT_TRUE(Table.Trace.empty());
    EXPECT_EQ(Meta->Data(), nullptr);
}

// A battle running with a tutorial manager whose rows run inside it; the logic core's template lives in a
// content folder of the test's own.
class BattleTutorialTest : public BattleWorldStarterTest {
protected:
    // The order counts: the base fixture binds the services, the battle types are registered so
    // that the template can name its component by type, then come the content folder and the
    // manager. The manager has to be bound before MakeStarter, where the injection takes place.
    void SetUp() override
    {
        BattleWorldStarterTest::SetUp();
        Orv::Battle::RegisterBattleTypes();
        // mkdtemp writes the generated name over the Xs, so this must be an array that can be
        // changed.
        char pattern[] = "/tmp/orv-tutorial-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Content = pattern;
        std::filesystem::create_directories(Content / "Tutorials");
        // The stream is a temporary and closes at the end of the statement, so the template is
        // complete on disk before it is read.
        std::ofstream(Content / "Tutorials" / "Trigger.json")
            << R"({"name": "TriggerTutorial", "components": [{"type": "TutorialLogicCore"}]})";
        Engine::Assets::AssetPaths::SetRoot(Content);
        Engine::Assets::AssetManager::Clear();

        Orv::Tutorial::TutorialConfigData row;
        row.Id = "Trigger";
        row.LogicCoreTemplate = "Tutorials/Trigger";
        row.SettingsForTriggerTutorial = true;
        row.OpenScreenAfter = true;
        row.OpenBaseScreen = true;
        row.OpenBattleScreen = true;
        Rows.push_back(row);
        // The same row is changed and added again, so Broken keeps the screen and trigger flags of
        // Trigger. It differs in its template, which doesn't exist, and in blocking the main flow.
        row.Id = "Broken";
        row.LogicCoreTemplate = "Tutorials/Missing";
        row.BlockMainGameFlow = true;
        Rows.push_back(row);
        Table_ = Orv::Tutorial::TutorialsConfig(Rows);
        // The manager gets a function that returns the address of Table_, not a copy, so the table
        // must stay alive and in place as long as the manager does.
        Manager = std::make_unique<Orv::Tutorial::TutorialManager>(Prefs, [this] { return &Table_; }, nullptr,
                                                                   Player.get());
        Services::Bind(*Manager);
        Game->SetInitedForTests(true);
        Starter = &MakeStarter();
        for (int frame = 0; frame < 5 && !Starter->Inited(); ++frame) {
            App.Step();
        }
        ASSERT_TRUE(Starter->Inited());
        Table.Trace.clear();
    }
    void TearDown() override
    {
        // The manager goes first, while the profile and the config table it uses still exist. The
        // folder is removed last, after the asset root has been set back.
        Manager.reset();
        BattleWorldStarterTest::TearDown();
        Engine::Assets::AssetManager::Clear();
        Engine::Assets::AssetPaths::ResetRoot();
        std::filesystem::remove_all(Content);
    }
    // Compares whole lines, so "loop set up" doesn't also count "loop set up none".
    int Count(const std::string& line) const { return static_cast<int>(std::count(Table.Trace.begin(), Table.Trace.end(), line)); }

    std::filesystem::path Content;
    std::vector<Orv::Tutorial::TutorialConfigData> Rows;
    Orv::Tutorial::TutorialsConfig Table_;
    std::unique_ptr<Orv::Tutorial::TutorialManager> Manager;
    Orv::Battle::BattleWorldStarter* Starter = nullptr;
};

TEST_F(BattleTutorialTest, ATriggerTutorialIsPlayedByTheOpenBattleAndDetachedAtItsCleanUp)
{
    // The start does its work within the call: the set-up and init counts below are checked before
    // a frame is run. The run lines need the App.Step that follows.
    Manager->StartTutorial("Trigger");
    ASSERT_NE(Manager->LogicCore(), nullptr);
    // The starter's world runs: the links reach the loop, which binds to the update group, and the tutorial
    // group starts.
    EXPECT_EQ(Count("loop set up"), 2);
    EXPECT_EQ(Count("loop custom init"), 1);
    EXPECT_EQ(Count("init step"), 1);
    App.Step();
    EXPECT_EQ(Count("run loop"), 1);
    EXPECT_EQ(Count("run step"), 1);

    Table.Trace.clear();
    // Completing detaches the loop at once, seen as a set-up with an empty list, but the logic
    // core object itself lasts until the end of the frame.
    Manager->CompleteTutorial("Trigger");
    EXPECT_FALSE(Manager->IsTutorialStarted());
    EXPECT_EQ(Count("loop set up none"), 1);
    EXPECT_TRUE(Manager->IsTutorialPassed("Trigger"));
    auto* world = Starter->World();
    int requests = 0;
    for (const auto entity : world->GetFilter<Engine::Ecs::Include<Orv::Ui::ShowScreenRequest>>()) {
        EXPECT_EQ(world->GetStore<Orv::Ui::ShowScreenRequest>().Get(entity).Type.Name, "BattleScreen");
        ++requests;
    }
    EXPECT_EQ(requests, 2) << "both screen flags ask for the battle screen";
    // The logic core goes at the end of the frame; from then on the tutorial group runs no more.
    App.Step();
    Table.Trace.clear();
    App.Step();
    EXPECT_EQ(Manager->LogicCore(), nullptr);
    EXPECT_EQ(Count("run loop"), 0);
    // The battle itself goes on: the sender still runs in the frame in which the loop no longer
    // does.
    EXPECT_EQ(Count("run sender"), 1);
}

// Broken asks to block the main flow, and its template is missing. The start has to log the path
// and end the tutorial within the call, and the loop gets no links.
TEST_F(BattleTutorialTest, ALogicCoreThatDoesNotLoadEndsItsTutorialAndBlocksNothing)
{
    Engine::Core::LogCapture log;
    Manager->StartTutorial("Broken");
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Tutorials/Missing"));
    EXPECT_FALSE(Manager->IsTutorialStarted());
    EXPECT_EQ(Manager->LogicCore(), nullptr);
    EXPECT_EQ(Count("loop set up"), 0);
}

TEST_F(BattleTutorialTest, QuittingWhileATutorialRunsLeavesTheBattleProfileAtItsDefaults)
{
    Player->SetIntroWatched();
    // With no tutorial under way the clean-up must leave the changed profile alone, which shows
    // that the reset further down depends on the running tutorial.
    Manager->CleanIfInProgress();
    EXPECT_TRUE(Player->Data()->IntroWatched) << "without a tutorial the profile stays as it is";

    Manager->StartTutorial("Trigger");
    ASSERT_NE(Manager->LogicCore(), nullptr);
    App.NotifyQuit();
    ASSERT_NE(Player->Data(), nullptr);
    EXPECT_FALSE(Player->Data()->IntroWatched);
    // Looks at the saved text and not at the data in memory, so the reset must have been written
    // out by the time NotifyQuit returns.
    EXPECT_EQ(Stored(Player->PrefsKey()).find("\"IntroWatched\":true"), std::string::npos) << "the reset is saved";
}

} // namespace

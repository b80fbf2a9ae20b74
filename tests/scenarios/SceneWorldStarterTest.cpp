// The scene-world starter's common life inside the real game (its services come from the installer), and a
// scene whose required service is missing.
#include "GameRun.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "core/GlobalMapWorldStarter.h"
#include "core/LobbyWorldStarter.h"
#include "core/SceneWorldStarter.h"
#include "engine/assets/SceneLoader.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/serialize/Services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using Orv::Core::SceneGroup;

using Journal = std::vector<std::string>;

// Gives each group the word that its journal lines start with, so the expected journals below can
// be written as plain strings.
const char* GroupName(SceneGroup group)
{
    switch (group) {
    case SceneGroup::Update: return "update";
    case SceneGroup::Tutorial: return "tutorial";
    case SceneGroup::Late: return "late";
    case SceneGroup::Fixed: return "fixed";
    }
    // Reached only by a value outside the four enumerators. With no default case, a compiler that
    // checks switches can report an enumerator added later.
    return "?";
}

// Writes one journal line per callback: for the late group "late:init" from Init, a bare "late"
// from Run and "late:destroy" from Destroy. Counting the bare word therefore counts runs alone.
class RecordingSystem final : public Engine::Ecs::IInitSystem,
                              public Engine::Ecs::IRunSystem,
                              public Engine::Ecs::IDestroySystem {
public:
    RecordingSystem(std::string group, Journal& journal) : _group(std::move(group)), _journal(journal) {}
    void Init(Engine::Ecs::SystemGroup& systems) override
    {
        _journal.push_back(_group + ":init");
        Shared = systems.GetShared<Orv::Core::SharedData>();
    }
    void Run(Engine::Ecs::SystemGroup&) override { _journal.push_back(_group); }
    void Destroy(Engine::Ecs::SystemGroup&) override { _journal.push_back(_group + ":destroy"); }
    Orv::Core::SharedData* Shared = nullptr;

private:
    std::string _group;
    Journal& _journal;
};

// Counts the fills and leaves the shared data untouched. The test expects one fill for all four
// groups together, not one per group.
class RecordingTable final : public Orv::Core::ISceneSystems {
public:
    void FillSharedData(Orv::Core::SharedData&) override { ++Fills; }
    int Fills = 0;
};

// A scene with every group, as the battle has, that waits for the end of start-up.
class FourGroupStarter final : public Orv::Core::SceneWorldStarter {
public:
    FourGroupStarter()
        : SceneWorldStarter({SceneGroup::Update, SceneGroup::Tutorial, SceneGroup::Late, SceneGroup::Fixed}, true)
    {
    }
    // Has to be set before the groups are built, because AddSystems dereferences it. The test sets
    // it right after AddComponent, while start-up still holds the building back.
    Journal* Lines = nullptr;
    RecordingTable Table;
    // Returned by TutorialActive, so a test can start the tutorial in the middle of a run.
    bool Tutorial = false;

protected:
    Orv::Core::ISceneSystems& SystemTable() override { return Table; }
    void AddSystems(SceneGroup group, Engine::Ecs::SystemGroup& systems) override
    {
        systems.Add<RecordingSystem>(GroupName(group), *Lines);
    }
    bool TutorialActive() const override { return Tutorial; }
};

class SceneWorldStarterTest : public Scenario::ScenarioTest {
protected:
    // A line that never occurred gets no entry here. Callers read the map with operator[], which
    // yields 0 for a missing key, so a check such as counts["tutorial"] == 0 works.
    static std::map<std::string, int> Counts(const Journal& lines)
    {
        std::map<std::string, int> counts;
        for (const auto& line : lines) {
            ++counts[line];
        }
        return counts;
    }
};

TEST_F(SceneWorldStarterTest, FourGroupsOnOneWorldRunFromTheirCallbacksAfterStartUpAndTearDownInOrder)
{
    // Scene 1 boots without the consent dialog, so start-up finishes with no click from the test.
    Scenario::GameRun game(dataFolder, 1);
    auto& object = Engine::Scene::GameObject::Create("Starter");
    // Kept over the opening of the booted scene, which comes once start-up is over.
    Engine::Scene::SceneManager::DontDestroyOnLoad(object);
    auto& starter = object.AddComponent<FourGroupStarter>();
    Journal lines;
    starter.Lines = &lines;
    ASSERT_TRUE(Engine::Serialize::Services::InjectInto(object).empty()) << "the installer binds every service";

    // Three frames are too few for start-up to finish. The assertion below confirms that, since an
    // empty journal would otherwise prove nothing about waiting.
    game.Run(3);
    ASSERT_FALSE(game.Installer().Game().Inited());
    EXPECT_TRUE(lines.empty()) << "nothing is built before start-up is over";
    EXPECT_EQ(starter.Systems(), nullptr);

    ASSERT_TRUE(game.RunUntil([&] { return starter.Systems() != nullptr; }));
    EXPECT_TRUE(game.Installer().Game().Inited());
    EXPECT_EQ(starter.Table.Fills, 1);
    // Fatal, because the range copied below would run past the end of a shorter journal. Only the
    // first three lines are compared, as runs may already follow the inits.
    ASSERT_GE(lines.size(), 3u);
    const Journal inits(lines.begin(), lines.begin() + 3);
    EXPECT_EQ(inits, (Journal{"update:init", "late:init", "fixed:init"})) << "the tutorial group waits for its tutorial";
    auto* world = starter.Systems(SceneGroup::Update)->GetWorld();
    for (const auto group : {SceneGroup::Tutorial, SceneGroup::Late, SceneGroup::Fixed}) {
        EXPECT_EQ(starter.Systems(group)->GetWorld(), world) << GroupName(group);
    }
    EXPECT_EQ(starter.Systems(SceneGroup::Late)->GetShared<Orv::Core::SharedData>(), starter.Shared());

    // Drops the lines written so far, so the counts cover exactly the 30 frames that follow.
    lines.clear();
    game.Run(30);
    auto counts = Counts(lines);
    EXPECT_EQ(counts["update"], 30);
    EXPECT_EQ(counts["late"], 30);
    // Only a lower bound, since the fixed group is not held to one run per frame.
    EXPECT_GT(counts["fixed"], 0);
    EXPECT_EQ(counts["tutorial"], 0);
    EXPECT_EQ(lines.back(), "late") << "the late group runs after the frame's update";

    // The group is initialised and run within the first of the five frames, which is why five runs
    // are expected and not four.
    starter.Tutorial = true;
    lines.clear();
    game.Run(5);
    counts = Counts(lines);
    EXPECT_EQ(counts["tutorial:init"], 1) << "the first tutorial initialises its group";
    EXPECT_EQ(counts["tutorial"], 5);
    // The search goes backwards and finds the last "update". The base() of a reverse iterator
    // points one element further on, so for a journal ending in update, tutorial, late it gives
    // "tutorial".
    const auto lastUpdate = std::find(lines.rbegin(), lines.rend(), "update");
    ASSERT_NE(lastUpdate, lines.rend());
    // Guards the dereference below against a journal whose last line is the update itself.
    ASSERT_NE(lastUpdate.base(), lines.end());
    EXPECT_EQ(*lastUpdate.base(), "tutorial") << "the tutorial group runs right after the update group";

    lines.clear();
    // Taken while the starter still exists, since it cannot be asked for its world after
    // DestroyImmediate.
    auto owner = starter.Systems()->GetWorldPtr();
    Engine::Scene::GameObject::DestroyImmediate(&object);
    EXPECT_EQ(lines, Journal{"update:destroy"}) << "only the update group is destroyed, and nothing runs after it";
    EXPECT_TRUE(owner->IsDestroyed()) << "the world goes after the update group";
}

TEST_F(SceneWorldStarterTest, AMissingRequiredServiceStopsTheSceneNamingTheServiceAndTheReceiver)
{
    Scenario::GameRun game(dataFolder, 1);
    // Start-up finishes with the service still bound, and only then is it removed, so the failure
    // comes from loading the lobby and not from start-up.
    ASSERT_TRUE(game.RunUntil([&] { return game.Installer().Game().Inited(); }));
    Engine::Serialize::Services::Unbind<Orv::Core::ILobbySystems>();
    auto load = Engine::Assets::SceneLoader::LoadSceneAsync("Scenes/Lobby");
    ASSERT_TRUE(game.RunUntil([&] { return load.IsDone(); }, 60));
    // A failed load still counts as done, so the wait above ends either way and activation is
    // checked separately.
    EXPECT_FALSE(load.IsActivated());
    EXPECT_NE(load.Error().find("Orv::Core::ILobbySystems"), std::string::npos) << load.Error();
    EXPECT_NE(load.Error().find("required field SystemTable of LobbyWorldStarter"), std::string::npos) << load.Error();
}

// Injects a throwaway object that holds just this starter and returns the services that could not
// be found. An empty result means that each required one is bound.
template <typename Starter>
std::vector<std::string> MissingServicesOf()
{
    // Inactive, so that nothing of the starter runs: only its injection is looked at.
    auto& object = Engine::Scene::GameObject::Create("Starter");
    // Comes before AddComponent, so the starter is never on an active object.
    object.SetActive(false);
    object.AddComponent<Starter>();
    auto missing = Engine::Serialize::Services::InjectInto(object);
    Engine::Scene::GameObject::DestroyImmediate(&object);
    return missing;
}

TEST_F(SceneWorldStarterTest, TheInstallerBindsEveryServiceTheScenesStartersRequire)
{
    // No frame is run, so the bindings must be in place as soon as the game is constructed.
    Scenario::GameRun game(dataFolder, 1);
    // Compared with an empty list instead of testing for emptiness, so that a failure prints the
    // missing services.
    EXPECT_EQ(MissingServicesOf<Orv::Core::LobbyWorldStarter>(), std::vector<std::string>{});
    EXPECT_EQ(MissingServicesOf<Orv::Core::GlobalMapWorldStarter>(), std::vector<std::string>{});
    EXPECT_EQ(MissingServicesOf<Orv::Battle::BattleWorldStarter>(), std::vector<std::string>{});
}

} // namespace

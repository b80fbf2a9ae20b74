// Level 1 played to its end the way a player plays it: the joystick walks the hero to a post beside the road,
// the basic-attack button shoots the enemies that come within reach, the start-wave button calls each wave.
// One run wins (every wave passes, the quest completes, the level-complete popup pauses the game, the level
// is recorded as completed and the battle profile goes, the popup's exit leads to the global map); another
// lets the Nexus fall and restarts the level from the lose popup; a third lets the hero fall.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "battle/DropComponent.h"
#include "battle/EnemyComponent.h"
#include "battle/LoseStateComponent.h"
#include "battle/NexusComponent.h"
#include "battle/QuestComponent.h"
#include "battle/WaveInProgressComponent.h"
#include "combat/HealthComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/SharedData.h"
#include "core/world/ConditionPassedComponent.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/time/PauseComponent.h"
#include "engine/camera/Camera.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "hero/PlayerComponent.h"
#include "ui/LevelCompletePopup.h"
#include "ui/LosePopup.h"
#include "ui/ResourceView.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Engine::Ecs::Exclude;
using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

constexpr const char* StartWaveButton = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";
constexpr const char* BasicAttackButton = "ScreenController/UiRoot/BattleScreen/AbilityPanel/BasicAttack/Press";
constexpr const char* JoystickArea = "ScreenController/UiRoot/BattleScreen/Joystick";

bool Shown(const char* path)
{
    const auto* found = UiTestDriver::Find(path);
    return found != nullptr && found->ActiveInHierarchy();
}

template <typename Popup>
Popup* OpenPopup()
{
    auto* popup = SceneManager::FindObjectOfType<Popup>();
    return popup != nullptr && popup->GetGameObject().ActiveInHierarchy() ? popup : nullptr;
}

// Inside the road's bend: in reach of most of the road and too far off for the enemies to leave it for the hero.
constexpr glm::vec3 Post{6.0f, 0.0f, 6.0f};
// The hero's reach at level 1, a little short of it so that a tap finds its target.
constexpr float Reach = 6.8f;

// A player's hands on level 1's battle screen: what it does goes through the screen's joystick and buttons.
class LevelOnePlayer {
public:
    explicit LevelOnePlayer(Scenario::GameRun& game) : _game(game) {}

    // Into level 1 (from the first start, or already in it) until its battle world runs, the hero stands and
    // the start-wave button shows.
    bool Enter(bool fromTheStart = true)
    {
        if (fromTheStart && !Scenario::EnterLevelOne(_game)) {
            return false;
        }
        starter = SceneManager::FindObjectOfType<Orv::Battle::BattleWorldStarter>();
        if (starter == nullptr || !_game.RunUntil([&] { return starter->Inited(); })) {
            return false;
        }
        world = starter->World();
        return _game.RunUntil([&] { return Hero() != nullptr && Shown(StartWaveButton); }, 900);
    }

    Engine::Scene::Transform* Hero() const
    {
        for (const auto hero : world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::TransformComponent>>()) {
            return world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform.Get();
        }
        return nullptr;
    }

    // Presses on the joystick's area and holds the knob toward the post (the stick's axes are the ground's x
    // and z) until the hero stands within half a step of it; false when it did not get there.
    bool WalkTo(glm::vec3 post, int maxFrames = 900)
    {
        const auto* area = UiTestDriver::Find(JoystickArea);
        const auto centre = area != nullptr ? _game.driver.CenterOf(*area) : std::nullopt;
        if (!centre) {
            return false;
        }
        _game.driver.Press(*centre);
        _game.Run(1);
        const auto offset = [&] {
            const glm::vec3 to = post - Hero()->Position();
            return glm::vec2(to.x, to.z);
        };
        const bool arrived = _game.RunUntil([&] {
            const glm::vec2 to = offset();
            if (glm::length(to) < 0.5f) {
                return true;
            }
            // Far off: the knob at its edge; near: a gentle push, so the hero does not overshoot.
            const float push = std::min(1.0f, glm::length(to)) * 60.0f;
            _game.driver.MoveTo(*centre + glm::normalize(to) * push);
            return false;
        }, maxFrames);
        _game.driver.Release();
        _game.driver.Lift();
        _game.Run(1);
        return arrived;
    }

    bool StartWave() { return Shown(StartWaveButton) && _game.driver.Click(StartWaveButton); }
    void TapAttack() { (void)_game.driver.Click(BasicAttackButton); }

    // Plays until `done` holds: shoots whatever comes within reach and, with `callWaves`, calls the next wave
    // once none runs and the last one's piles have flown in (noting what the gold counter shows then). False
    // when `done` did not come within the limit.
    bool Play(const std::function<bool()>& done, bool callWaves, int maxFrames)
    {
        int frame = 0;
        int settled = 0;  // frames since the last pile went (the counter follows a collection a frame or two later)
        return _game.RunUntil([&] {
            NoteEnemies();
            if (done()) {
                return true;
            }
            settled = WaveRunning() || PilesLeft() ? 0 : settled + 1;
            if (callWaves && settled > 10 && Shown(StartWaveButton)) {
                atCalls.push_back({GoldShown(), static_cast<int>(killed.size())});
                (void)StartWave();
                ++wavesCalled;
            } else if (++frame % 6 == 0 && EnemyWithin(Reach)) {
                TapAttack();
            }
            return false;
        }, maxFrames);
    }

    // Live enemies within the given distance of the hero.
    bool EnemyWithin(float distance) const
    {
        const auto* hero = Hero();
        if (hero == nullptr) {
            return false;
        }
        auto& transforms = world->GetStore<Orv::Ecs::TransformComponent>();
        for (const auto enemy : world->GetFilter<Include<Orv::Battle::EnemyComponent, Orv::Ecs::TransformComponent>,
                                                 Exclude<Orv::Ecs::DeadComponent>>()) {
            const auto* view = transforms.Get(enemy).Transform.Get();
            if (view != nullptr && glm::distance(view->Position(), hero->Position()) <= distance) {
                return true;
            }
        }
        return false;
    }

    bool PilesLeft() const { return !world->GetFilter<Include<Orv::Battle::DropComponent>>().IsEmpty(); }

    // What the battle's gold counter shows; empty without one counter.
    static std::string GoldShown()
    {
        const auto counters = SceneManager::FindObjectsOfType<Orv::Ui::ResourceView>();
        return counters.size() == 1 ? counters.front()->Shown() : std::string();
    }

    // Enemies seen so far and those seen dead, by id and generation (a released enemy's id is handed on).
    void NoteEnemies()
    {
        for (const auto enemy : world->GetFilter<Include<Orv::Battle::EnemyComponent>>()) {
            seen.insert({enemy, world->GetGeneration(enemy)});
        }
        for (const auto enemy : world->GetFilter<Include<Orv::Battle::EnemyComponent, Orv::Ecs::DeadComponent>>()) {
            killed.insert({enemy, world->GetGeneration(enemy)});
        }
        for (const auto pile : world->GetFilter<Include<Orv::Battle::DropComponent>>()) {
            piles.insert({pile, world->GetGeneration(pile)});
        }
    }

    std::int32_t Level() const { return world->GetFilter<Include<Orv::Core::LevelDataComponent>>().First(); }
    bool WaveRunning() const { return world->GetStore<Orv::Battle::WaveInProgressComponent>().Has(Level()); }
    bool Paused() const { return world->GetStore<Orv::Ecs::PauseComponent>().Count() > 0; }

    Orv::Battle::BattleWorldStarter* starter = nullptr;
    Engine::Ecs::World* world = nullptr;
    int wavesCalled = 0;
    // At each wave's call: the gold counter's text and the enemies killed until then.
    struct Call {
        std::string GoldShown;
        int Killed = 0;
    };
    std::vector<Call> atCalls;
    std::set<std::pair<std::int32_t, std::int32_t>> piles;
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    std::set<std::pair<std::int32_t, std::int32_t>> killed;

private:
    Scenario::GameRun& _game;
};

class LevelOneResultScenario : public Scenario::ScenarioTest {};


TEST_F(LevelOneResultScenario, TheHeroHoldsTheRoadThroughEveryWaveAndTheWonLevelLeadsBackToTheMap)
{
    Scenario::GameRun game(dataFolder, 0);
    LevelOnePlayer player(game);
    ASSERT_TRUE(player.Enter());
    auto* world = player.world;
    auto* shared = player.starter->SharedData();
    ASSERT_TRUE(player.WalkTo(Post)) << "the joystick walks the hero to its post";

    const bool won = player.Play([] { return OpenPopup<Orv::Ui::LevelCompletePopup>() != nullptr; }, true, 60 * 60 * 8);
    ASSERT_TRUE(won) << player.wavesCalled << " waves started, " << player.killed.size() << " enemies killed, lost "
                     << world->GetStore<Orv::Battle::LoseStateComponent>().Count() << ", waves passed "
                     << world->GetStore<Orv::Core::LevelDataComponent>().Get(player.Level()).WavePassed << ", running "
                     << player.WaveRunning() << ", hero dead "
                     << world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::DeadComponent>>().GetEntitiesCount()
                     << ", popup " << (SceneManager::FindObjectOfType<Orv::Ui::LevelCompletePopup>() != nullptr);
    // Every wave of the level's table was called and every enemy of it came.
    const auto& waves = shared->GlobalConfigStorage->LevelConfig->Waves;
    std::size_t enemies = 0;
    for (const auto& wave : waves) {
        for (const auto& portal : wave->Datas()) {
            for (const auto& spawn : portal.PortalData) {
                enemies += static_cast<std::size_t>(spawn.Count);
            }
        }
    }
    EXPECT_EQ(player.wavesCalled, static_cast<int>(waves.size()));
    EXPECT_EQ(player.seen.size(), enemies);

    // Each kill dropped its reward as piles, which flew into the hero once the wave was over: before every
    // call of the next wave the gold counter showed the start gold, the waves' complete rewards and the
    // kills' gold. (Level 1's spawns carry no reward of their own: each kill pays its wave's default.)
    EXPECT_GE(player.piles.size(), player.killed.size());
    const auto gold = [](const std::vector<Orv::Core::ResourceAmount>& amounts) {
        int sum = 0;
        for (const auto& amount : amounts) {
            sum += amount.ResourceId == "Gold" ? amount.Amount : 0;
        }
        return sum;
    };
    ASSERT_EQ(player.atCalls.size(), waves.size());
    int expected = 150;
    EXPECT_EQ(player.atCalls[0].GoldShown, "150");
    for (std::size_t wave = 1; wave < waves.size(); ++wave) {
        const auto& previous = *waves[wave - 1];
        for (const auto& portal : previous.Datas()) {
            for (const auto& spawn : portal.PortalData) {
                ASSERT_FALSE(spawn.Reward.has_value());
            }
        }
        expected += gold(previous.WaveCompleteReward) +
                    gold(previous.DefaultEnemyReward) * (player.atCalls[wave].Killed - player.atCalls[wave - 1].Killed);
        EXPECT_EQ(player.atCalls[wave].GoldShown, std::to_string(expected)) << "before wave " << wave + 1;
    }
    EXPECT_GT(player.killed.size() * 2, player.seen.size()) << "the hero shot most of them; the rest collapsed";
    EXPECT_EQ(world->GetStore<Orv::Battle::LoseStateComponent>().Count(), 0) << "nothing was lost on the way";

    // The quest passed and was recorded; the popup holds the game.
    const auto quest = world->GetFilter<Include<Orv::Battle::QuestComponent, Orv::Ecs::IdComponent>>().First();
    ASSERT_NE(quest, Engine::Ecs::NoEntity);
    EXPECT_TRUE(world->GetStore<Orv::Core::ConditionPassedComponent>().Has(quest));
    ASSERT_TRUE(game.RunUntil([&] { return player.Paused(); }, 5));
    game.Run(30);
    EXPECT_TRUE(player.Paused()) << "the game stays paused under the popup";

    // The won level is in the meta profile; the battle profile is gone, from memory and from storage.
    EXPECT_TRUE(shared->MetaProfileManager->Data()->IsLevelCompleted(
        world->GetStore<Orv::Core::LevelDataComponent>().Get(player.Level()).LevelId));
    EXPECT_NE(game.app.Prefs().GetString("MetaData").find("LevelsCompleted"), std::string::npos);
    EXPECT_EQ(shared->PlayerProfileManager->Data(), nullptr);
    EXPECT_FALSE(game.app.Prefs().HasKey("PlayerData"));

    ASSERT_TRUE(game.driver.Click("ScreenController/UiRoot/LevelCompletePopup/Panel/Exit"));
    auto& loading = game.Bindings().Loading();
    EXPECT_TRUE(game.RunUntil([&] {
        return SceneManager::ActiveScene().Address() == "Scenes/GlobalMap" && !loading.GetGameObject().ActiveSelf() &&
               UiTestDriver::Find("ScreenController/UiRoot/GlobalMapScreen") != nullptr;
    }));
}

TEST_F(LevelOneResultScenario, TheNexusFallsInTheSecondWaveAndTheLosePopupsRestartOffersThatWaveAgain)
{
    Scenario::GameRun game(dataFolder, 0);
    LevelOnePlayer player(game);
    ASSERT_TRUE(player.Enter());
    auto* world = player.world;
    auto* profile = player.starter->SharedData()->PlayerProfileManager;

    // The first wave is held as in a won run.
    ASSERT_TRUE(player.WalkTo(Post));
    ASSERT_TRUE(player.StartWave());
    ASSERT_TRUE(game.RunUntil([&] { return player.WaveRunning(); }, 10));
    ASSERT_TRUE(player.Play([&] { return !player.WaveRunning(); }, false, 60 * 60 * 3));
    // The frame after the wave's end moves the profile on, the next saves it.
    game.Run(2);
    ASSERT_EQ(profile->Data()->WavesPassed, 1);

    // Then the hero walks away from the road and lets the second wave through. A full Nexus outlasts level 1's
    // collapses, so this run leaves it nearly destroyed: the first enemy to arrive finishes it.
    ASSERT_TRUE(player.WalkTo({-6.0f, 0.0f, -6.0f}));
    const auto nexus = world->GetFilter<Include<Orv::Battle::NexusComponent, Orv::Combat::HealthComponent>>().First();
    ASSERT_NE(nexus, Engine::Ecs::NoEntity);
    world->GetStore<Orv::Combat::HealthComponent>().Get(nexus).Value = 10.0f;
    const std::string savedBeforeSecond = game.app.Prefs().GetString("PlayerData");
    ASSERT_NE(savedBeforeSecond.find("\"WavesPassed\":1"), std::string::npos) << savedBeforeSecond;
    ASSERT_TRUE(player.StartWave());

    ASSERT_TRUE(game.RunUntil([&] { return OpenPopup<Orv::Ui::LosePopup>() != nullptr; }, 60 * 60 * 2));
    auto* popup = OpenPopup<Orv::Ui::LosePopup>();
    EXPECT_TRUE(world->GetStore<Orv::Ecs::DeadComponent>().Has(nexus));
    EXPECT_EQ(popup->TitleTerm(), "Lose/NexusDestroyed");
    EXPECT_FALSE(player.WaveRunning()) << "the lost wave ended";
    ASSERT_TRUE(game.RunUntil([&] { return player.Paused(); }, 5));
    EXPECT_EQ(game.app.Prefs().GetString("PlayerData"), savedBeforeSecond) << "nothing was saved in the lost wave";

    ASSERT_TRUE(game.driver.Click("ScreenController/UiRoot/LosePopup/Panel/Restart"));
    // The loading screen covers the battle and loads the level's scene again: a new battle world.
    auto& loading = game.Bindings().Loading();
    ASSERT_TRUE(game.RunUntil([&] { return loading.GetGameObject().ActiveSelf(); }, 60));
    ASSERT_TRUE(game.RunUntil([&] {
        auto* again = SceneManager::FindObjectOfType<Orv::Battle::BattleWorldStarter>();
        return !loading.GetGameObject().ActiveSelf() && again != nullptr && again->Inited();
    }));
    EXPECT_EQ(SceneManager::ActiveScene().Address(), "Scenes/Level1");
    LevelOnePlayer replay(game);
    ASSERT_TRUE(replay.Enter(false));
    EXPECT_EQ(replay.world->GetStore<Orv::Core::LevelDataComponent>().Get(replay.Level()).WavePassed, 1)
        << "the level resumes at the lost wave";
    const auto fresh = replay.world->GetFilter<Include<Orv::Battle::NexusComponent, Orv::Combat::HealthComponent>>().First();
    ASSERT_NE(fresh, Engine::Ecs::NoEntity);
    EXPECT_FALSE(replay.world->GetStore<Orv::Ecs::DeadComponent>().Has(fresh));
    EXPECT_GT(replay.world->GetStore<Orv::Combat::HealthComponent>().Get(fresh).Value, 10.0f);
    EXPECT_FALSE(replay.Paused());
    // The HUD shows the gold saved before the lost wave.
    const int savedGold = nlohmann::json::parse(savedBeforeSecond)["Resources"]["Gold"].get<int>();
    EXPECT_TRUE(game.RunUntil([&] {
        const auto counters = SceneManager::FindObjectsOfType<Orv::Ui::ResourceView>();
        return counters.size() == 1 && counters.front()->Shown() == std::to_string(savedGold);
    }, 60)) << savedGold;
}

TEST_F(LevelOneResultScenario, AHeroThatStandsInTheRoadUnarmedFallsAndTheLosePopupNamesItsDeath)
{
    Scenario::GameRun game(dataFolder, 0);
    LevelOnePlayer player(game);
    ASSERT_TRUE(player.Enter());
    auto* world = player.world;
    // On the road's last stretch, never shooting: the grunts stop to fight the hero on their way.
    ASSERT_TRUE(player.WalkTo({1.6f, 0.0f, 7.0f}));
    ASSERT_TRUE(player.StartWave());
    ASSERT_TRUE(game.RunUntil([&] { return OpenPopup<Orv::Ui::LosePopup>() != nullptr; }, 60 * 60 * 2));
    auto& deadHeroes = world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::DeadComponent>>();
    EXPECT_FALSE(deadHeroes.IsEmpty());
    const auto nexus = world->GetFilter<Include<Orv::Battle::NexusComponent>>().First();
    EXPECT_FALSE(world->GetStore<Orv::Ecs::DeadComponent>().Has(nexus));
    EXPECT_EQ(OpenPopup<Orv::Ui::LosePopup>()->TitleTerm(), "Lose/HeroDead");
    EXPECT_FALSE(player.WaveRunning()) << "the hero's death ended the wave";
    EXPECT_TRUE(game.RunUntil([&] { return player.Paused(); }, 5));
}

} // namespace

// Level 1 played by the hero alone: it stands beside the road within the Nexus's healing and a finger keeps
// tapping the basic attack while each wave is started from the HUD. The enemy kinds of level 1 are tuned so
// that this wins every wave with health to spare, whether the finger is brisk or steady.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "battle/EnemyComponent.h"
#include "battle/LoseStateComponent.h"
#include "battle/PathSectionView.h"
#include "battle/WaveInProgressComponent.h"
#include "combat/HealthComponent.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineTool.h"
#include "hero/PlayerComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <set>

namespace {

using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

class LevelOnePlay : public Scenario::ScenarioTest {};

struct WaveFigures {
    double Seconds = 0.0;
    int Kills = 0;
    float HeroLowest = 0.0f;  // as a share of its maximum
};

struct PlayResult {
    bool Won = false;
    bool HeroAlive = false;
    std::vector<WaveFigures> Waves;
};

// Plays level 1 from a fresh start: the hero stands `side` beside the road at `along` of its length from
// the portal, a finger taps the basic attack every `tapFrames` frames while a wave runs, and each wave is
// started once the Nexus has healed the hero.
void Play(const std::filesystem::path& dataFolder, float along, float side, int tapFrames, PlayResult& result)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();
    auto& heroes = world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::TransformComponent>>();
    ASSERT_TRUE(game.RunUntil([&] { return !heroes.IsEmpty(); }, 900));
    const std::int32_t hero = heroes.First();
    const std::int32_t level = world->GetFilter<Include<Orv::Core::LevelDataComponent>>().First();
    const auto health = [&] { return world->GetStore<Orv::Combat::HealthComponent>().Get(hero); };

    auto* road = SceneManager::FindObjectOfType<Orv::Battle::PathSectionView>();
    ASSERT_NE(road, nullptr);
    const auto& path = road->GetComponent<Engine::Spline::SplineTool>()->Vertices();
    const glm::vec3 spot = path.GetPointAtDistance(path.Length() * along, Engine::Spline::EndOfPath::Stop);
    world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform->SetPosition(spot + glm::vec3{side, 0.0f, 0.0f});

    const char* startWave = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";
    const char* attack = "ScreenController/UiRoot/BattleScreen/AbilityPanel/BasicAttack/Press";
    const auto won = [&] { return world->GetStore<Orv::Core::LevelCompleteComponent>().Has(level); };
    const auto lost = [&] { return world->GetStore<Orv::Battle::LoseStateComponent>().Has(level); };
    const auto waveRunning = [&] { return world->GetStore<Orv::Battle::WaveInProgressComponent>().Has(level); };
    auto& dead = world->GetFilter<Include<Orv::Battle::EnemyComponent, Orv::Ecs::DeadComponent>>();
    using Key = std::pair<std::int32_t, std::int32_t>;  // id and generation: a released id is handed on
    std::set<Key> killed;
    while (!won() && !lost() && result.Waves.size() < 8) {
        ASSERT_TRUE(game.RunUntil([&] {
            const auto* button = UiTestDriver::Find(startWave);
            return won() || (button != nullptr && button->ActiveInHierarchy() && health().Value >= health().MaxValue);
        }, 60 * 60)) << "the start-wave button and a healed hero after wave " << result.Waves.size();
        if (won()) {
            break;
        }
        ASSERT_TRUE(game.driver.Click(startWave));
        ASSERT_TRUE(game.RunUntil(waveRunning, 10));
        WaveFigures figures;
        figures.HeroLowest = 1.0f;
        const double started = Engine::Core::Time::TimeSinceStart();
        const std::size_t killedBefore = killed.size();
        int frame = 0;
        const bool over = game.RunUntil([&] {
            if (++frame % tapFrames == 0) {
                game.driver.Click(attack);
            }
            figures.HeroLowest = std::min(figures.HeroLowest, health().Value / health().MaxValue);
            for (const auto enemy : dead) {
                killed.insert({enemy, world->GetGeneration(enemy)});
            }
            return lost() || !waveRunning();
        }, 60 * 180);
        ASSERT_TRUE(over) << "wave " << result.Waves.size() + 1 << " never ends";
        figures.Seconds = Engine::Core::Time::TimeSinceStart() - started;
        figures.Kills = static_cast<int>(killed.size() - killedBefore);
        result.Waves.push_back(figures);
    }
    game.RunUntil([&] { return won() || lost(); }, 300);
    result.Won = won() && !lost();
    result.HeroAlive = !world->GetStore<Orv::Ecs::DeadComponent>().Has(hero);
}

struct PlayCase {
    const char* Name;
    float Along;
    float Side;
    int TapFrames;
};

TEST_F(LevelOnePlay, TheHeroAloneWinsEveryWaveWithItsBasicAttack)
{
    const std::vector<PlayCase> cases = {
        {"near the road's end, brisk taps", 0.9f, 1.5f, 6},
        {"a quarter short of the end, steady taps", 0.75f, 2.5f, 12},
        {"at the road's end, steady taps", 1.0f, 1.5f, 12},
    };
    for (const auto& play : cases) {
        SCOPED_TRACE(play.Name);
        PlayResult result;
        const auto folder = dataFolder / std::to_string(&play - cases.data());
        std::filesystem::create_directories(folder);
        Play(folder, play.Along, play.Side, play.TapFrames, result);
        std::string figures;
        for (std::size_t w = 0; w < result.Waves.size(); ++w) {
            const auto& wave = result.Waves[w];
            figures += "wave " + std::to_string(w + 1) + ": " + std::to_string(static_cast<int>(wave.Seconds)) + " s, " +
                       std::to_string(wave.Kills) + " killed, hero down to " +
                       std::to_string(static_cast<int>(wave.HeroLowest * 100.0f)) + "%; ";
        }
        EXPECT_TRUE(result.Won) << figures;
        EXPECT_TRUE(result.HeroAlive) << figures;
        EXPECT_EQ(result.Waves.size(), 4u) << "level 1 has four waves";
        // Won with room to spare: a kind made a little harder should not turn level 1 into a coin toss.
        for (const auto& wave : result.Waves) {
            EXPECT_GT(wave.HeroLowest, 0.25f) << figures;
        }
    }
}

} // namespace
